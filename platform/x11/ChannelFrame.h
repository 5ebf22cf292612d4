#pragma once
// The bytes our programs exchange over their local sockets, and the two small
// files they share in the runtime folder (the registered-message table and
// each program's list of message windows). Everything read here comes from
// another process, so every reader checks lengths and kinds before it trusts
// a byte; a reader never throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteCodec.h"
#include "platform/Types.h"
#include "platform/WindowService.h"

namespace platform::x11 {

// What a frame asks. Post is answered by nobody; Send, CopyData and SetText
// are answered by one Reply carrying the same sequence number.
enum class FrameKind : std::uint8_t { Post = 1, Send = 2, CopyData = 3, SetText = 4, Reply = 5 };

// Reply status: Answered carries the procedure's result; Refused says there
// is no such window (or it is not the receiver's to answer for).
constexpr std::uint32_t kReplyAnswered = 1;
constexpr std::uint32_t kReplyRefused = 0;

struct Frame {
  FrameKind Kind = FrameKind::Post;
  std::uint32_t Seq = 0;
  Hwnd Window = kNoWindow;
  std::uint32_t Msg = 0;  // the message; for a Reply its status
  std::uint64_t W = 0;    // wParam; for CopyData the sending window
  std::int64_t L = 0;     // lParam; for CopyData the tag; for a Reply the result
  std::string Bytes;      // CopyData payload, SetText title
};

inline Frame MakeFrame(FrameKind kind, Hwnd window, std::uint32_t msg, std::uint64_t w, std::int64_t l,
                       std::string_view bytes = {}) {
  Frame f;
  f.Kind = kind;
  f.Window = window;
  f.Msg = msg;
  f.W = w;
  f.L = l;
  f.Bytes.assign(bytes);
  return f;
}

// kind u8, three zero bytes, seq u32, window u32, msg u32, w u64, l i64,
// payload length u32, payload: little-endian, 36 bytes before the payload.
constexpr std::size_t kFrameHeader = 36;
constexpr std::size_t kMaxFramePayload = kMaxCopyDataBytes;

inline std::string EncodeFrame(const Frame& f) {
  std::string out(kFrameHeader, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  p[0] = static_cast<std::uint8_t>(f.Kind);
  base::PutU32(p, 4, f.Seq);
  base::PutU32(p, 8, f.Window);
  base::PutU32(p, 12, f.Msg);
  base::PutU64(p, 16, f.W);
  base::PutU64(p, 24, static_cast<std::uint64_t>(f.L));
  base::PutU32(p, 32, static_cast<std::uint32_t>(f.Bytes.size()));
  out += f.Bytes;
  return out;
}

struct DecodeResult {
  enum class Outcome { Incomplete, Bad, Ok };
  Outcome State = Outcome::Incomplete;
  std::size_t Used = 0;  // bytes taken from the front of the buffer when Ok
};

// Takes one frame from the front of `buffer`. Bad (unknown kind, non-zero
// padding, payload over the limit) means the peer cannot be trusted further
// and its connection is dropped.
inline DecodeResult DecodeFrame(std::string_view buffer, Frame& out) {
  using Outcome = DecodeResult::Outcome;
  if (buffer.size() < kFrameHeader) return {Outcome::Incomplete, 0};
  const auto* p = reinterpret_cast<const std::uint8_t*>(buffer.data());
  if (p[0] < static_cast<std::uint8_t>(FrameKind::Post) || p[0] > static_cast<std::uint8_t>(FrameKind::Reply) ||
      p[1] != 0 || p[2] != 0 || p[3] != 0)
    return {Outcome::Bad, 0};
  const std::uint32_t length = base::GetU32(p, 32);
  if (length > kMaxFramePayload) return {Outcome::Bad, 0};
  if (buffer.size() - kFrameHeader < length) return {Outcome::Incomplete, 0};
  out.Kind = static_cast<FrameKind>(p[0]);
  out.Seq = base::GetU32(p, 4);
  out.Window = base::GetU32(p, 8);
  out.Msg = base::GetU32(p, 12);
  out.W = base::GetU64(p, 16);
  out.L = static_cast<std::int64_t>(base::GetU64(p, 24));
  out.Bytes.assign(buffer.substr(kFrameHeader, length));
  return {Outcome::Ok, kFrameHeader + length};
}

// --- the registered-message table: one name per line, the line's index
// giving its id from kFirstRegisteredMessage. Lines are never removed, so an
// id stays the same for as long as the runtime folder lives.
constexpr std::size_t kMaxRegisteredMessages = 0x10000 - kFirstRegisteredMessage;
constexpr std::size_t kMaxMessageNameLength = 255;

inline bool ValidMessageName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxMessageNameLength && name.find('\n') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The names in table order. A final line without its newline was being
// written when the writer died; it is not an entry (the next writer replaces it).
inline std::vector<std::string_view> ParseMessageTable(std::string_view file) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start < file.size() && names.size() < kMaxRegisteredMessages) {
    const std::size_t end = file.find('\n', start);
    if (end == std::string_view::npos) break;
    names.push_back(file.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// The length of the table's complete lines (what a writer keeps before appending).
inline std::size_t CompleteTableLength(std::string_view file) {
  const std::size_t last = file.rfind('\n');
  return last == std::string_view::npos ? 0 : last + 1;
}

// --- a program's published message windows: for each, handle u32, class
// length u16, class, title length u16, title. Others read it to find, name
// and check the windows without asking the (possibly busy) program.
struct PublishedWindow {
  Hwnd Window = kNoWindow;
  std::string ClassName, Title;
};

inline std::string EncodeWindowList(const std::vector<PublishedWindow>& windows) {
  std::string out;
  for (const auto& w : windows) {
    std::uint8_t head[4];
    base::PutU32(head, 0, w.Window);
    out.append(reinterpret_cast<const char*>(head), 4);
    for (const std::string* text : {&w.ClassName, &w.Title}) {
      const std::size_t n = text->size() < 0xFFFF ? text->size() : 0xFFFF;
      std::uint8_t len[2];
      base::PutU16(len, 0, static_cast<std::uint16_t>(n));
      out.append(reinterpret_cast<const char*>(len), 2);
      out.append(*text, 0, n);
    }
  }
  return out;
}

// Nothing when the list is cut short or malformed.
inline std::optional<std::vector<PublishedWindow>> DecodeWindowList(std::string_view bytes) {
  std::vector<PublishedWindow> out;
  std::size_t pos = 0;
  auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto text = [&](std::string& into) {
    if (bytes.size() - pos < 2) return false;
    const std::size_t n = base::GetU16(p, pos);
    pos += 2;
    if (bytes.size() - pos < n) return false;
    into.assign(bytes.substr(pos, n));
    pos += n;
    return true;
  };
  while (pos < bytes.size()) {
    if (bytes.size() - pos < 4) return std::nullopt;
    PublishedWindow w;
    w.Window = base::GetU32(p, pos);
    pos += 4;
    if (!text(w.ClassName) || !text(w.Title)) return std::nullopt;
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace platform::x11
