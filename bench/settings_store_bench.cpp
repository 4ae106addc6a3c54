// Settings store costs on the frame thread: a save after one change (the app saves right after each
// write) and opening a store of 10,000 keys at start-up.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/engine/settings_store.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFile(const std::string& name) {
  // The process id keeps two runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("brombelki-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / name;
  // SQLite gives these suffixes to a database's side files; left from an earlier run, they could
  // bring old data into the new one. Removing a missing file is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
  return file;
}

void Fill(const fs::path& file, int keys) {
  auto store = bb::SettingsStore::Open(file);
  for (int i = 0; i < keys; ++i) {
    // Odd numbers become ints and even ones strings, so 10,000 keys are 5,000 of each.
    if (i % 2) {
      store->SetInt("Achievement_Sticker" + std::to_string(i) + "ScanCount", i);
    } else {
      store->SetString("AniamtionSave_Mascot" + std::to_string(i), "Fox;Bear;Lion;Giraffe");
    }
  }
  store->Save();
}

void BM_SaveAfterOneChangedKey(benchmark::State& state) {
  const fs::path file = FreshFile("save.db");
  Fill(file, static_cast<int>(state.range(0)));
  auto store = bb::SettingsStore::Open(file);
  int count = 0;
  for (auto _ : state) {
    // The rising count gives every save a changed value to write.
    store->SetInt("Achievement_FoxScanCount", ++count);
    if (!store->Save()) state.SkipWithError("save failed");
  }
  store.reset();
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_SaveAfterOneChangedKey)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_OpenStore(benchmark::State& state) {
  const fs::path file = FreshFile("open.db");
  Fill(file, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto store = bb::SettingsStore::Open(file);
    // Reading a key that Fill wrote (1 is odd, hence an int) also charges an open that puts off
    // its loading.
    benchmark::DoNotOptimize(store->GetInt("Achievement_Sticker1ScanCount"));
    // Letting the store go is not part of opening it, so the clock stands still meanwhile.
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  fs::remove_all(file.parent_path());
}
BENCHMARK(BM_OpenStore)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
