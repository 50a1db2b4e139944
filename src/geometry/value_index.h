#pragma once
// Splits an array of float records (Vector2, Vector3) into the indexed form
// of the chunk files: a table of the distinct values in order of first
// occurrence, compared by exact float equality of every component (0 equals
// -0, NaN equals nothing), and one index per element. A hash of the values
// keeps this linear in the element count; the result is the one a search of
// the table from its start would give.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vexa {

template <class T>
class ValueIndex {
    static_assert(sizeof(T) % sizeof(float) == 0, "records of floats");
    static constexpr size_t kComponents = sizeof(T) / sizeof(float);

public:
    // The caller keeps count within what 16-bit indices address.
    static void Build(const T* values, size_t count, std::vector<uint16_t>* indices, std::vector<T>* table) {
        indices->resize(count);
        table->clear();
        size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        std::vector<int32_t> slots(capacity, -1);
        const size_t mask = capacity - 1;
        for (size_t i = 0; i < count; ++i) {
            float key[kComponents];
            std::memcpy(key, &values[i], sizeof key);
            bool hashable = true;
            for (float& c : key) {
                if (std::isnan(c)) hashable = false;
                c += 0.0f;  // -0 becomes +0: equal values hash alike
            }
            if (!hashable) {  // equal to nothing: always a new entry
                (*indices)[i] = static_cast<uint16_t>(table->size());
                table->push_back(values[i]);
                continue;
            }
            size_t slot = Hash(key) & mask;
            while (slots[slot] >= 0 && !Equal((*table)[size_t(slots[slot])], key)) slot = (slot + 1) & mask;
            if (slots[slot] < 0) {
                slots[slot] = static_cast<int32_t>(table->size());
                table->push_back(values[i]);
            }
            (*indices)[i] = static_cast<uint16_t>(slots[slot]);
        }
    }

private:
    static size_t Hash(const float (&key)[kComponents]) {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (float c : key) {
            uint32_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return size_t(h);
    }

    static bool Equal(const T& stored, const float (&key)[kComponents]) {
        float value[kComponents];
        std::memcpy(value, &stored, sizeof value);
        for (size_t c = 0; c < kComponents; ++c)
            if (!(value[c] == key[c])) return false;
        return true;
    }
};

}  // namespace Vexa
