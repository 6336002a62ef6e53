#pragma once
// A small HTTP server on 127.0.0.1 (a free port) for tests of code that asks
// the web. Each connection's request head is read and handed, with the
// socket, to the test's handler, which writes what it likes; the server
// then closes the connection. Connections are served one after another on
// the server's own thread.

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class LoopbackHttpServer
{
public:
  // Writes the answer to the socket; stopping turns true when the server
  // is being destroyed (a slow handler leaves then).
  using Handler = std::function<void(int socket, const std::string& request, const std::atomic<bool>& stopping)>;

  explicit LoopbackHttpServer(Handler handler) : m_Handler(std::move(handler))
  {
    m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_Listener < 0 || ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_Listener, 8) != 0 || ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    m_Port = ntohs(address.sin_port);
    m_Thread = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer()
  {
    m_Stopping = true;
    m_Thread.join();
    ::close(m_Listener);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_Port); }
  // The request heads received so far.
  std::vector<std::string> Requests() const
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
  }

  // Writes all of text; false when the peer has gone.
  static bool Send(int socket, const std::string& text)
  {
    for (size_t sent = 0; sent < text.size();)
    {
      const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
      if (n <= 0)
        return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // A "200 OK" head with the content length, then the body.
  static std::string Answer(const std::string& body)
  {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

  // A port on 127.0.0.1 that nobody listens on (connecting is refused).
  static int ClosedPort()
  {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
  }

private:
  void Serve()
  {
    while (!m_Stopping)
    {
      pollfd ready{m_Listener, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0)
        continue;
      const int connection = ::accept(m_Listener, nullptr, nullptr);
      if (connection < 0)
        continue;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos)
      {
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0)
          break;
        request.append(buffer, static_cast<size_t>(n));
      }
      {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Requests.push_back(request);
      }
      m_Handler(connection, request, m_Stopping);
      ::close(connection);
    }
  }

  Handler m_Handler;
  int m_Listener = -1;
  int m_Port = 0;
  std::atomic<bool> m_Stopping{false};
  mutable std::mutex m_Lock;
  std::vector<std::string> m_Requests;
  std::thread m_Thread;
};
