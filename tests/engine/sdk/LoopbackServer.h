// A small HTTP/1.1 server for the sdk tests: listens on 127.0.0.1 only (a port the kernel picks),
// one thread per connection, answers through a handler the test sets, and keeps every request.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cubby::sdk::testing {

// The target is the second word of the request line, so it includes a query string if there was
// one.
struct ServedRequest {
  std::string method, target, body;
};

// Tests fill this by position, as in Reply{200, "", true}, so the order of the fields matters.
// When hang is set the other fields are ignored.
struct Reply {
  int status = 200;
  std::string body;
  bool hang = false;  // accept, read the request and never answer
  std::string headers;  // extra header lines, each ending in "\r\n"
};

// One acceptor thread hands each connection to a thread of its own, which serves a single request
// and closes. The threads look at stop_ between short waits, so the destructor can end them even
// when a client stays silent.
class LoopbackServer {
 public:
  using Handler = std::function<Reply(const ServedRequest&)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 64) != 0)
      throw std::runtime_error("loopback server: cannot listen");
    // Port 0 was asked for, so the real number has to be read back. This comes before the acceptor
    // starts, which then finds the socket and port ready.
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  ~LoopbackServer() {
    // The order matters: once the acceptor is joined, connections_ can't grow while it is walked,
    // and the socket is closed only when no thread polls it.
    stop_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listen_);
  }

  int port() const { return port_; }
  std::string Url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void SetHandler(Handler h) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(h);
  }
  // Returns a copy, so the caller can look through it while connection threads add more.
  std::vector<ServedRequest> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  size_t RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

 private:
  void AcceptLoop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      // The 20 ms limit lets the loop notice stop_; a plain accept would block until the next
      // client came.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Reads up to n more bytes into buf, giving up when the server stops. False on close.
  bool ReadSome(int fd, std::string& buf) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      int r = ::poll(&p, 1, 20);
      if (r == 0) continue;
      if (r < 0) return false;
      char chunk[65536];
      ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      buf.append(chunk, static_cast<size_t>(n));
      return true;
    }
    return false;
  }

  void Serve(int fd) {
    std::string buf;
    size_t headerEnd;
    while ((headerEnd = buf.find("\r\n\r\n")) == std::string::npos)
      if (!ReadSome(fd, buf)) return (void)::close(fd);
    std::string head = buf.substr(0, headerEnd);
    ServedRequest req;
    // For "GET /config.json HTTP/1.1" the spaces are at 3 and 16, so the target starts at 4 and is
    // 16 - 3 - 1 = 12 characters long.
    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    req.method = head.substr(0, sp1);
    req.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t length = 0;
    // Header names ignore case, so the search runs on a lowered copy. Its offsets equal those in
    // head; the 17 below is the length of the searched text, line break included.
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
      length = std::stoul(head.substr(at + 17));
    // A client that sends this header may hold its body back until the interim answer arrives.
    if (lower.find("\r\nexpect: 100-continue") != std::string::npos)
      SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    // What remains after the header may already be the start of the body, so it is kept.
    buf.erase(0, headerEnd + 4);
    while (buf.size() < length)
      if (!ReadSome(fd, buf)) return (void)::close(fd);
    req.body = buf.substr(0, length);
    Reply reply;
    {
      // The request is recorded before the handler runs. Holding the lock means handlers run one
      // at a time, so a test's handler can change captured counters, but it must not call
      // Requests, RequestCount or SetHandler, which take the same mutex.
      std::lock_guard lock(mutex_);
      requests_.push_back(req);
      reply = handler_(req);
    }
    if (reply.hang) {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::close(fd);
      return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " +
                      std::to_string(reply.body.size()) + "\r\nConnection: close\r\n" +
                      reply.headers + "\r\n" +
                      reply.body;
    SendAll(fd, out);
    ::close(fd);
  }

  static void SendAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
      // closed by the client into an error return instead of a SIGPIPE that would end the test
      // program.
      ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // only the acceptor adds; joined after it stops
  mutable std::mutex mutex_;
  std::vector<ServedRequest> requests_;
};

}  // namespace cubby::sdk::testing
