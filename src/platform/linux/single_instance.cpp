// One instance per user: the first launch holds an flock(2) on a lock file and
// listens on a local socket, both in a folder only this user can reach
// ($XDG_RUNTIME_DIR/<identifier>, else /tmp/<identifier>-<uid>). A later launch
// finds the lock taken, sends its working folder and arguments over the socket,
// waits for the one-byte answer and ends. The running instance reads each
// hand-over asynchronously on the main context, from the same user only.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/linux/gobject_ptr.h"
#include "platform/paths.h"
#include "platform/single_instance.h"
#include "platform/text.h"

namespace quillary::platform {
namespace {

constexpr unsigned kSocketTimeoutSeconds = 5;
constexpr char kHandledByte = 1;

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

std::uint32_t get_u32(const unsigned char* bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
         std::uint32_t(bytes[3]);
}

/// A folder of ours that nobody else can enter, or none. `dir` is created if missing.
std::optional<std::string> private_folder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0) return std::nullopt;
  // A link, a folder of someone else, or one others may enter could be a trap.
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) return std::nullopt;
  return dir;
}

std::optional<std::string> runtime_folder(const std::string& identifier) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && g_path_is_absolute(runtime)) return private_folder(std::string(runtime) + "/" + identifier);
  return private_folder("/tmp/" + identifier + "-" + std::to_string(getuid()));
}

/// The first instance's hold: the lock file, the socket and its listener.
class LocalInstanceGuard final : public InstanceGuard {
 public:
  LocalInstanceGuard(int lock_fd, std::string socket_path, std::function<void(HandOver)> on_handover)
      : m_lock_fd(lock_fd),
        m_socket_path(std::move(socket_path)),
        m_on_handover(std::make_shared<std::function<void(HandOver)>>(std::move(on_handover))),
        m_cancel(gtk::adopt(g_cancellable_new())) {}

  ~LocalInstanceGuard() override {
    g_cancellable_cancel(m_cancel.get());
    if (m_service) {
      g_signal_handlers_disconnect_by_data(m_service.get(), this);
      g_socket_service_stop(m_service.get());
      g_socket_listener_close(G_SOCKET_LISTENER(m_service.get()));
      ::unlink(m_socket_path.c_str());
    }
    if (m_lock_fd >= 0) ::close(m_lock_fd);  // releases the lock
  }

  /// Listen on the socket path; without a listener the lock alone is held.
  bool listen() {
    ::unlink(m_socket_path.c_str());  // a stale socket of an instance that ended; we hold the lock
    auto address = gtk::adopt(g_unix_socket_address_new(m_socket_path.c_str()));
    m_service = gtk::adopt(g_socket_service_new());
    gtk::GErrorPtr error;
    if (!g_socket_listener_add_address(G_SOCKET_LISTENER(m_service.get()), G_SOCKET_ADDRESS(address.get()),
                                       G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr,
                                       gtk::out(error))) {
      std::cerr << "single instance: cannot listen on " << m_socket_path << ": " << error->message << "\n";
      m_service = nullptr;
      return false;
    }
    g_signal_connect(m_service.get(), "incoming", G_CALLBACK(&LocalInstanceGuard::on_incoming), this);
    g_socket_service_start(m_service.get());
    return true;
  }

 private:
  /// One accepted connection while its hand-over is read.
  struct Reader {
    gtk::GObjectPtr<GSocketConnection> connection;
    gtk::GObjectPtr<GCancellable> cancel;
    std::weak_ptr<std::function<void(HandOver)>> on_handover;
    unsigned char length[4] = {};
    std::string payload;
  };

  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self_ptr) {
    auto* self = static_cast<LocalInstanceGuard*>(self_ptr);
    GSocket* socket = g_socket_connection_get_socket(connection);
    // Only a launch of this same user may hand over.
    gtk::GErrorPtr error;
    auto credentials = gtk::adopt(g_socket_get_credentials(socket, gtk::out(error)));
    const bool same_user = credentials && g_credentials_get_unix_user(credentials.get(), nullptr) == getuid();
    if (!same_user) {
      g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
      return TRUE;
    }
    g_socket_set_timeout(socket, kSocketTimeoutSeconds * 2);  // a silent peer cannot hold the connection open
    auto reader = std::make_unique<Reader>();
    reader->connection = gtk::retain(connection);
    reader->cancel = self->m_cancel;
    reader->on_handover = self->m_on_handover;
    GInputStream* input = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    auto* raw = reader.release();
    g_input_stream_read_all_async(input, raw->length, sizeof raw->length, G_PRIORITY_DEFAULT, raw->cancel.get(),
                                  &LocalInstanceGuard::on_length, raw);
    return TRUE;
  }

  static void on_length(GObject* stream, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reader> reader(static_cast<Reader*>(data));
    gsize read = 0;
    if (!g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &read, nullptr) ||
        read != sizeof reader->length)
      return;
    const std::uint32_t length = get_u32(reader->length);
    if (length > kMaxHandOverBytes - sizeof reader->length) {
      std::cerr << "single instance: a hand-over of " << length << " bytes was refused\n";
      return;
    }
    reader->payload.resize(length);
    auto* raw = reader.release();
    g_input_stream_read_all_async(G_INPUT_STREAM(stream), raw->payload.data(), length, G_PRIORITY_DEFAULT,
                                  raw->cancel.get(), &LocalInstanceGuard::on_payload, raw);
  }

  static void on_payload(GObject* stream, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reader> reader(static_cast<Reader*>(data));
    gsize read = 0;
    if (!g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &read, nullptr) ||
        read != reader->payload.size())
      return;
    auto handover = decode_handover(reader->payload);
    auto callback = reader->on_handover.lock();
    if (!handover || !callback || g_cancellable_is_cancelled(reader->cancel.get())) return;
    resolve_project_arguments(*handover);
    // Called from a GIO callback: an exception must not unwind through its C frames.
    try {
      (*callback)(std::move(*handover));
    } catch (const std::exception& e) {
      std::cerr << "single instance: handling a hand-over failed: " << e.what() << "\n";
    } catch (...) {
      std::cerr << "single instance: handling a hand-over failed\n";
    }
    // Tell the later launch it was handled; it ends when it reads this (or the close).
    GOutputStream* output = g_io_stream_get_output_stream(G_IO_STREAM(reader->connection.get()));
    auto* raw = reader.release();
    g_output_stream_write_all_async(output, &kHandledByte, 1, G_PRIORITY_DEFAULT, raw->cancel.get(),
                                    &LocalInstanceGuard::on_answered, raw);
  }

  static void on_answered(GObject* stream, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reader> reader(static_cast<Reader*>(data));
    g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(reader->connection.get()), nullptr, nullptr);
  }

  int m_lock_fd;
  std::string m_socket_path;
  std::shared_ptr<std::function<void(HandOver)>> m_on_handover;
  gtk::GObjectPtr<GCancellable> m_cancel;
  gtk::GObjectPtr<GSocketService> m_service;
};

/// Send the hand-over to a running instance; true once it has been delivered.
bool hand_over(const std::string& socket_path, const HandOver& handover) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval timeout{kSocketTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  std::string frame = encode_handover(handover);
  if (frame.size() > kMaxHandOverBytes) {
    // Far too long a command line for the running instance to take: still bring
    // its window forward, with the program path alone.
    HandOver program_only{{handover.arguments.empty() ? std::string() : handover.arguments.front()},
                          handover.working_directory};
    frame = encode_handover(program_only);
  }
  std::size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  // Wait until the running instance has handled it; a timeout still counts as
  // delivered, since the message is in its socket.
  char answer = 0;
  while (::recv(fd, &answer, 1, 0) < 0 && errno == EINTR) {
  }
  ::close(fd);
  return true;
}

}  // namespace

std::string encode_handover(const HandOver& handover) {
  std::string payload;
  put_u32(payload, static_cast<std::uint32_t>(handover.arguments.size() + 1));
  auto put_string = [&payload](const std::string& text) {
    put_u32(payload, static_cast<std::uint32_t>(text.size()));
    payload += text;
  };
  put_string(handover.working_directory);
  for (const auto& argument : handover.arguments) put_string(argument);
  std::string frame;
  put_u32(frame, static_cast<std::uint32_t>(payload.size()));
  return frame + payload;
}

std::optional<HandOver> decode_handover(const std::string& payload) {
  if (payload.size() + 4 > kMaxHandOverBytes || payload.size() < 4) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
  std::size_t at = 4;
  const std::uint32_t count = get_u32(bytes);
  if (count == 0 || count > (payload.size() - 4) / 4) return std::nullopt;  // each string takes 4 bytes at least
  std::vector<std::string> strings;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (payload.size() - at < 4) return std::nullopt;
    const std::uint32_t length = get_u32(bytes + at);
    at += 4;
    if (payload.size() - at < length) return std::nullopt;
    strings.emplace_back(payload, at, length);
    at += length;
  }
  if (at != payload.size()) return std::nullopt;
  HandOver handover;
  handover.working_directory = std::move(strings.front());
  handover.arguments.assign(std::make_move_iterator(strings.begin() + 1), std::make_move_iterator(strings.end()));
  return handover;
}

void resolve_project_arguments(HandOver& handover) {
  if (handover.working_directory.empty() || !g_path_is_absolute(handover.working_directory.c_str())) return;
  for (std::size_t i = 1; i < handover.arguments.size(); ++i) {
    auto& argument = handover.arguments[i];
    if (!is_project_file_name(argument) || g_path_is_absolute(argument.c_str())) continue;
    gtk::GCharPtr absolute(g_canonicalize_filename(argument.c_str(), handover.working_directory.c_str()));
    argument = absolute.get();
  }
}

InstanceClaim claim_single_instance(const std::string& identifier, const std::vector<std::string>& arguments,
                                    std::function<void(HandOver)> on_handover) {
  const auto folder = runtime_folder(identifier);
  if (!folder) {
    std::cerr << "single instance: no private runtime folder; starting without the single-instance lock\n";
    return InstanceClaim{true, nullptr};
  }
  const std::string lock_path = *folder + "/" + identifier + "-sim.lock";
  const std::string socket_path = *folder + "/" + identifier + "-sim.sock";

  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return InstanceClaim{true, nullptr};
  if (flock(lock_fd, LOCK_EX | LOCK_NB) == 0) {
    auto guard = std::make_unique<LocalInstanceGuard>(lock_fd, socket_path, std::move(on_handover));
    guard->listen();
    return InstanceClaim{true, std::move(guard)};
  }
  ::close(lock_fd);
  HandOver handover{arguments, current_dir()};
  if (hand_over(socket_path, handover)) return InstanceClaim{false, nullptr};
  // The lock is held but nobody answers: run as a normal instance.
  return InstanceClaim{true, nullptr};
}

}  // namespace quillary::platform
