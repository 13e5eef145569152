// The analytics rows go into a real ClickHouse server: the test starts one on loopback ports in a
// temporary folder, creates the README's table, sends a played level's events through the client
// and reads the rows back with a query. Skipped when clickhouse-server is not installed.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/HttpClient.h"
#include "tests/engine/sdk/TestQueue.h"

namespace cubby::sdk {
namespace {

namespace fs = std::filesystem;

const char* kServer = "/usr/sbin/clickhouse-server";

// Leaves the port at 0 so the kernel picks an unused one, then reads the number back with
// getsockname. The socket is closed before returning because the server process has to bind that
// number itself.
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Owns one server process for the length of a test: the constructor writes the configuration and
// starts it, the destructor kills it. Construction doesn't wait for the server, so WaitReady must
// succeed before the first Query.
class LocalClickHouse {
 public:
  explicit LocalClickHouse(const std::string& dir) : dir_(dir) {
    httpPort_ = FreeLoopbackPort();
    int tcpPort = FreeLoopbackPort();
    // Creates dir as well as its tmp folder, so the configuration file below has a place to go.
    fs::create_directories(dir + "/tmp");
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before the fork.
    std::ofstream(dir + "/config.xml")
        << "<?xml version=\"1.0\"?>\n<yandex>\n"
        << "  <logger><level>warning</level><log>" << dir << "/server.log</log><errorlog>" << dir
        << "/server.err.log</errorlog><console>0</console></logger>\n"
        << "  <http_port>" << httpPort_ << "</http_port>\n  <tcp_port>" << tcpPort
        << "</tcp_port>\n  <listen_host>127.0.0.1</listen_host>\n"
        << "  <path>" << dir << "/</path>\n  <tmp_path>" << dir << "/tmp/</tmp_path>\n"
        << "  <users_config>/etc/clickhouse-server/users.xml</users_config>\n"
        << "  <default_profile>default</default_profile>\n"
        << "  <default_database>default</default_database>\n"
        << "  <mark_cache_size>5368709</mark_cache_size>\n</yandex>\n";
    pid_ = ::fork();
    // The child turns into the server. If execl returns, it failed, and _exit ends the child
    // without running the test program's exit handlers a second time.
    if (pid_ == 0) {
      std::string arg = "--config-file=" + dir + "/config.xml";
      ::execl(kServer, kServer, arg.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~LocalClickHouse() {
    // The guard matters when fork failed: pid_ is then -1, and kill with -1 signals every process
    // the user may signal. waitpid reaps the child so that no zombie remains.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::string Url(const std::string& rest = "/") const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + rest;
  }
  // Tries about every 100 ms, so 60 seconds means 600 tries. Each ping may itself take up to a
  // second, which can stretch the total wait beyond the number given.
  bool WaitReady(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      HttpRequest r;
      r.url = Url("/ping");
      r.totalTimeoutMs = 1000;
      if (Perform(r).body == "Ok.\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  HttpResponse Query(const std::string& sql) const {
    HttpRequest r;
    r.url = Url("/");
    r.method = "POST";
    r.body = sql;
    return Perform(r);
  }

 private:
  std::string dir_;
  int httpPort_ = 0;
  pid_t pid_ = -1;
};

TEST(ClickHouse, APlayedLevelsEventsReadBackAsRows) {
  if (::access(kServer, X_OK) != 0) GTEST_SKIP() << "clickhouse-server is not installed";
  // The process id keeps test programs that run at the same time in separate folders.
  std::string dir = ::testing::TempDir() + "/cubby_sdk_clickhouse_" + std::to_string(::getpid());
  fs::remove_all(dir);
  LocalClickHouse server(dir + "/server");
  ASSERT_TRUE(server.WaitReady(60)) << "the server did not answer /ping";
  HttpResponse created = server.Query(
      "CREATE TABLE cubby_events (event_id String, time_ms Int64, user_id String, event String, "
      "params String, user_properties String) ENGINE = MergeTree ORDER BY (time_ms, event_id)");
  ASSERT_TRUE(created.transferred);
  ASSERT_EQ(created.status, 200) << created.body;

  testing::TestQueue queue;
  {
    // The block ends the client's life before the rows are read back, while the queue it posts to
    // is declared outside and outlives it.
    AnalyticsOptions o;
    o.dataFolder = dir + "/data";
    // The INSERT statement travels percent-encoded in the address, which leaves the request body
    // free for the rows. JSONEachRow matches each object's keys to the table's column names.
    o.collectorAddress =
        server.Url("/?query=INSERT%20INTO%20cubby_events%20FORMAT%20JSONEachRow");
    AnalyticsClient client(o, queue.Poster());
    client.SetUserId("player-7");
    client.SetUserProperty("tier", "gold");
    client.LogEvent("level_start", {{"level", 3.0}});
    client.LogEvent("coin_collected", {{"level", 3.0}, {"total", 1.0}});
    client.LogEvent("level_end", {{"level", 3.0}, {"result", std::string("win")}});
    ASSERT_TRUE(client.Flush(30'000));
    EXPECT_EQ(client.Counters().sent, 3);
  }
  // params and user_properties are String columns holding JSON text, so the query digs the values
  // out. A key that is absent extracts as an empty string, hence the blank result column for the
  // first two events.
  HttpResponse rows = server.Query(
      "SELECT event, user_id, visitParamExtractFloat(params, 'level'), "
      "visitParamExtractString(params, 'result'), visitParamExtractString(user_properties, "
      "'tier') FROM cubby_events ORDER BY time_ms, event_id FORMAT TSV");
  ASSERT_EQ(rows.status, 200) << rows.body;
  // Rows logged in the same millisecond sort by id, which counts up within a session.
  EXPECT_EQ(rows.body,
            "level_start\tplayer-7\t3\t\tgold\n"
            "coin_collected\tplayer-7\t3\t\tgold\n"
            "level_end\tplayer-7\t3\twin\tgold\n");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cubby::sdk
