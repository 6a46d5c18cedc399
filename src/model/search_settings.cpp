/*
 * Caches the main window's settings: CurrentSearchSettings reads them through the installed source
 * only when the settings generation or the window changed. StrictInt and StrictFloat raise the
 * message of a failed read where the value is used.
 */
#include "model/search_settings.h"

#include "ui/controls.h"
#include "ui/dispatch.h"

int64_t StrictInt::Get() const {
  if (!error.empty()) throw ui::InputError(error);
  return value;
}

double StrictFloat::Get() const {
  if (!error.empty()) throw ui::InputError(error);
  return value;
}

namespace {

SearchSettingsSource source;

struct Cache {
  SearchSettings values;
  uint64_t generation = 0;
  const void* window = nullptr;
  bool filled = false;
};
Cache cache;

}  // namespace

void SetSearchSettingsSource(SearchSettingsSource s) {
  source = s;
  // A new source may read differently, so the next call must read again.
  cache.filled = false;
}

const SearchSettings& CurrentSearchSettings() {
  const void* window = source.window ? source.window() : nullptr;
  const uint64_t generation = ui::SettingsGeneration();
  if (cache.filled && cache.generation == generation && cache.window == window) return cache.values;
  cache.values = window && source.read ? source.read() : SearchSettings{};
  cache.generation = generation;
  cache.window = window;
  cache.filled = true;
  return cache.values;
}
