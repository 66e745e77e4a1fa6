// Loads and stores of little-endian fields at any byte offset. Records read from files and
// images are not aligned, so fields are never reached by casting pointers.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace winsub {
static_assert(std::endian::native == std::endian::little, "the stored layouts are little-endian");

template <class T>
inline T LoadUnaligned(const void* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <class T>
inline void StoreUnaligned(void* at, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(at, &value, sizeof(T));
}

inline uint16_t LoadU16(const void* at) { return LoadUnaligned<uint16_t>(at); }
inline uint32_t LoadU32(const void* at) { return LoadUnaligned<uint32_t>(at); }
inline uint64_t LoadU64(const void* at) { return LoadUnaligned<uint64_t>(at); }
inline int16_t LoadI16(const void* at) { return LoadUnaligned<int16_t>(at); }
inline int32_t LoadI32(const void* at) { return LoadUnaligned<int32_t>(at); }
inline void StoreU16(void* at, uint16_t value) { StoreUnaligned(at, value); }
inline void StoreU32(void* at, uint32_t value) { StoreUnaligned(at, value); }
inline void StoreU64(void* at, uint64_t value) { StoreUnaligned(at, value); }
inline void StoreI16(void* at, int16_t value) { StoreUnaligned(at, value); }
inline void StoreI32(void* at, int32_t value) { StoreUnaligned(at, value); }
}  // namespace winsub
