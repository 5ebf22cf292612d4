#pragma once
// Services of a desktop that lacks the facility: every call is refused the
// way the facility's callers expect a refusal, so that each command reports it
// through its own error path. Stateless, so one of each serves every program.
#include "platform/CdAudioService.h"
#include "platform/DialUpService.h"
#include "platform/MailService.h"
#include "platform/MixerService.h"
#include "platform/NetworkDriveService.h"
#include "platform/SystemService.h"
#include "platform/VideoService.h"

namespace platform {

SystemService& NoSystem();
MixerService& NoMixer();
CdAudioService& NoCdAudio();
VideoService& NoVideo();
NetworkDriveService& NoNetworkDrives();
DialUpService& NoDialUp();
MailService& NoMail();

}  // namespace platform
