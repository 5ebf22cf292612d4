#pragma once
// What the message tests and their peer program say to each other.
#include <cstdint>

#include "platform/Types.h"

namespace peer {

using platform::WM_USER;
constexpr std::uint32_t kEcho = WM_USER + 1;     // post: the peer posts kEchoed back with the same lParam
constexpr std::uint32_t kEchoed = WM_USER + 2;
constexpr std::uint32_t kDouble = WM_USER + 3;   // send: returns wParam * 2
constexpr std::uint32_t kAskBack = WM_USER + 4;  // send: sends kAsked to the test, returns its answer + 1
constexpr std::uint32_t kAsked = WM_USER + 5;
constexpr std::uint32_t kSharedId = WM_USER + 6;  // send: returns the id of kSharedName
constexpr std::uint32_t kBlock = WM_USER + 7;     // send: sleeps wParam ms without pumping
constexpr std::uint32_t kReady = WM_USER + 8;     // post to the test: the peer's loop runs

constexpr const char* kPeerClass = "KeyloomPeer";
constexpr const char* kPeerTopClass = "KeyloomPeerTop";
constexpr const char* kInstanceClass = "KeyloomInstance";
constexpr const char* kModalClass = "KeyloomModal";
constexpr const char* kSharedName = "KeyloomSharedMessage";
constexpr std::uintptr_t kCommandLineTag = 0x4B4C;
constexpr int kHandedOver = 3;  // exit code of a second instance that handed over

}  // namespace peer
