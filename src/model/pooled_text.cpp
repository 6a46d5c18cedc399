#include "model/pooled_text.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace {

// Chunks never move once made, so a reader needs no lock: the chunk pointer is published
// after its texts are written, and a text is written before its number is handed out.
struct Pool {
  std::array<std::atomic<std::string*>, PooledText::kChunks> chunks{};
  std::mutex lock;
  std::unordered_map<std::string_view, uint32_t> ids;  // views into the chunks
  std::atomic<size_t> size{1};
  Pool() {
    chunks[0].store(new std::string[PooledText::kChunk]);
    ids.emplace(std::string_view(), 0);
  }
};

Pool& ThePool() {
  static Pool* pool = new Pool();  // never destroyed: texts are read until the very end
  return *pool;
}

}  // namespace

uint32_t PooledText::Intern(std::string_view text) {
  if (text.empty()) return 0;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  if (const auto found = pool.ids.find(text); found != pool.ids.end()) return found->second;
  const size_t id = pool.size.load(std::memory_order_relaxed);
  if (id >= kChunk * kChunks) throw std::length_error("more than " + std::to_string(kChunk * kChunks) + " distinct pooled texts");
  std::string* chunk = pool.chunks[id / kChunk].load(std::memory_order_relaxed);
  if (chunk == nullptr) {
    chunk = new std::string[kChunk];
    pool.chunks[id / kChunk].store(chunk, std::memory_order_release);
  }
  std::string& slot = chunk[id % kChunk];
  slot.assign(text);
  pool.ids.emplace(std::string_view(slot), static_cast<uint32_t>(id));
  pool.size.store(id + 1, std::memory_order_release);
  return static_cast<uint32_t>(id);
}

const std::string& PooledText::Text(uint32_t id) {
  const std::string* chunk = ThePool().chunks[id / kChunk].load(std::memory_order_acquire);
  return chunk[id % kChunk];
}

size_t PooledText::PoolSize() { return ThePool().size.load(std::memory_order_acquire); }
