#pragma once
// Everything a form class needs.
#include "forms/Buttons.h"
#include "forms/Canvas.h"
#include "forms/Containers.h"
#include "forms/Context.h"
#include "forms/Controls.h"
#include "forms/Drag.h"
#include "forms/DrawGrid.h"
#include "forms/Form.h"
#include "forms/MainMenu.h"
#include "forms/Printing.h"
#include "forms/Text.h"
#include "forms/Timer.h"
