#pragma once
// Everything a form class needs.
#include "forms/Containers.h"
#include "forms/Context.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Text.h"
#include "forms/Timer.h"
