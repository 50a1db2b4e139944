#pragma once
// Symbol visibility. Every module builds with hidden visibility; interfaces
// keep default visibility so that their type information is shared across
// modules (dynamic_cast of an object made by another module works), and the
// module entries are exported under their plain C names.

#define VEXA_INTERFACE __attribute__((visibility("default")))
#define VEXA_EXPORT extern "C" __attribute__((visibility("default")))
