// Running the program in-process from a test: a folder of the test's own, the program set up from
// a command line as main sets it up, a scripted headless run to its end with its event log, and
// the player record a run saved.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "data/UserData.h"
#include "engine/json/Json.h"
#include "engine/session/Session.h"
#include "tests/engine/platform/TempFolder.h"

namespace cubby::app::testing {

namespace fs = std::filesystem;

// A fresh folder of the test's own, removed afterwards, with its path ready for joining.
struct RunFolder {
  cubby::testing::TempFolder folder;
  const fs::path path{folder.path()};
};

// Saves the variant's record in the run's data folder so that a `--game variant` run there
// starts at level.
inline void SaveVariantLevel(const RunFolder& dir, int level) {
  fs::create_directories(dir.path / "data");
  std::ofstream(dir.path / "data" / "prefs.json")
      << Json{{"model", "{\"Level\":" + std::to_string(level) + "}"}}.dump();
}

// The options `cubby args...` parses to; a refused command line fails the test.
inline AppOptions ParseArgs(std::vector<std::string> args) {
  args.insert(args.begin(), "cubby");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  AppOptions options;
  std::string error;
  EXPECT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error)) << error;
  return options;
}

// The program set up from these arguments, with its data folder in dir, as main would.
inline std::unique_ptr<Program> StartProgram(const RunFolder& dir, std::vector<std::string> args) {
  args.push_back("--data-dir");
  args.push_back((dir.path / "data").string());
  return std::make_unique<Program>(ParseArgs(std::move(args)));
}

// What a scripted run left: its exit code, its event log's lines (the run's folder written as
// <dir>, so runs in different folders compare line for line) and those lines read as events.
struct ScriptedRun {
  int exitCode = -1;
  std::vector<std::string> lines;
  std::vector<Json> events;
};

// Runs `cubby --headless args... --script <script> --events <log>` in-process to its end on a
// fresh record, with its data folder in dir.
inline ScriptedRun RunScript(const RunFolder& dir, const std::string& script,
                             std::vector<std::string> args) {
  const fs::path scriptFile = dir.path / "script.jsonl";
  const fs::path log = dir.path / "events.jsonl";
  std::ofstream(scriptFile) << script;
  args.insert(args.begin(), "--headless");
  for (const char* a : {"--script", scriptFile.c_str(), "--events", log.c_str()}) args.push_back(a);
  data::UserData::ResetForTesting();
  ScriptedRun out;
  {
    std::unique_ptr<Program> program = StartProgram(dir, std::move(args));
    EXPECT_EQ(program->startCode(), -1);
    if (program->startCode() == -1) {
      program->session().Run();
      out.exitCode = program->Finish();
    }
  }
  data::UserData::ResetForTesting();
  const std::string folder = dir.path.string();
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    Json event;
    if (ParseJson(line, event)) out.events.push_back(event);
    for (size_t at = line.find(folder); at != std::string::npos; at = line.find(folder))
      line.replace(at, folder.size(), "<dir>");
    out.lines.push_back(line);
  }
  return out;
}

// The events of a run with this name, in order.
inline std::vector<Json> Named(const ScriptedRun& run, std::string_view name) {
  std::vector<Json> out;
  for (const Json& e : run.events)
    if (e.value("event", "") == name) out.push_back(e);
  return out;
}

// The player record in the prefs file of a data folder, or null when there is none.
inline Json StoredRecord(const fs::path& data) {
  Json prefs, record;
  std::string text;
  if (!ReadFileLimited((data / "prefs.json").string(), 1 << 20, text) || !ParseJson(text, prefs) ||
      !prefs.contains("user_data") || !prefs["user_data"].is_string() ||
      !ParseJson(prefs["user_data"].get<std::string>(), record))
    return nullptr;
  return record;
}

}  // namespace cubby::app::testing
