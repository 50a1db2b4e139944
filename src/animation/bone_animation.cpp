/*
 * Stores and reads bone animation clips and samples their tracks. A clip owns one description
 * (name, integer rate, float duration) and a list of tracks. Each track holds a reference to that
 * description and a bone name, a reference matrix and raw 40-byte keyframes. Save and Load walk
 * the same order: the description, then the track count, then every track, each one through its
 * own chunk writer or reader on the same file. Load checks the counts against the bytes actually
 * present and rejects non-finite numbers. Sample interpolates between neighbouring keys and wraps
 * times outside the clip.
 */
#include "animation/bone_animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geometry/chunk_file.h"
#include "vexa/class_ids.h"

namespace Vexa {

static_assert(sizeof(Keyframe) == 40, "a key is stored as 40 raw bytes");

namespace {

// Whether every float of the bytes (a whole number of floats) is a number.
bool AllFinite(const void* data, size_t bytes) {
    const auto* values = static_cast<const float*>(data);
    // Only whole floats are checked; a byte count that is not a multiple of four drops its last
    // bytes.
    for (size_t i = 0; i < bytes / sizeof(float); ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

}  // namespace

// Description ------------------------------------------------------------------------

bool CBoneAnimationDesc::Save(IFile* file) {
    if (file == nullptr) return false;
    ChunkWriter writer(file);
    writer.WriteString(m_name);
    writer.WriteValue(m_timing.rate);
    writer.WriteValue(m_timing.duration);
    return writer.Ok();
}

bool CBoneAnimationDesc::Load(IFile* file) {
    // Values go into locals and are committed only when the reader reports success, so a failed
    // load keeps the previous name and timing.
    ChunkReader reader(file);
    const std::string name = reader.ReadString();
    BoneAnimationTiming timing;
    timing.rate = reader.ReadValue<int32_t>();
    timing.duration = reader.ReadValue<float>();
    if (!reader.Ok()) return false;
    m_name = name;
    m_timing = timing;
    return true;
}

// Track ----------------------------------------------------------------------------------

CBoneAnimationData::CBoneAnimationData(IBoneAnimationDesc* desc)
    : m_desc(desc), m_duration(desc != nullptr ? desc->GetDuration() : 0.0f) {
    // The duration copied above stays fixed; a later reload of the description does not change it
    // for this track.
    if (m_desc != nullptr) m_desc->AddRef();
}

CBoneAnimationData::~CBoneAnimationData() { SafeRelease(m_desc); }

bool CBoneAnimationData::Save(IFile* file) {
    if (file == nullptr) return false;
    ChunkWriter writer(file);
    writer.WriteString(m_bone);
    writer.WriteValue(m_reference);
    writer.WriteU32(static_cast<uint32_t>(m_keys.size()));
    // The keys are written as their in-memory bytes, which is why Keyframe must stay exactly 40
    // bytes.
    if (!m_keys.empty()) writer.WriteRaw(m_keys.data(), m_keys.size() * sizeof(Keyframe));
    return writer.Ok();
}

bool CBoneAnimationData::Load(IFile* file) {
    ChunkReader reader(file);
    m_bone = reader.ReadString();
    m_reference = reader.ReadValue<MatriX4>();
    uint32_t left = reader.ReadU32();
    m_keys.clear();
    // The keys arrive in blocks, so that a corrupt count costs no more
    // memory than the bytes that are really there.
    constexpr uint32_t kBlock = 4096;
    while (left > 0 && reader.Ok()) {
        // A count of 10000 is read as blocks of 4096, 4096 and 1808; if the bytes run out early,
        // the reader fails and the loop stops after that block.
        const uint32_t count = std::min(left, kBlock);
        const size_t start = m_keys.size();
        m_keys.resize(start + count);
        reader.ReadRaw(m_keys.data() + start, count * sizeof(Keyframe));
        left -= count;
    }
    // Name and reference matrix are already assigned at this point; on failure only the keys are
    // cleared, and distance and speed are reset to zero through MeasureKeys.
    if (!reader.Ok() || m_keys.empty() || !AllFinite(m_keys.data(), m_keys.size() * sizeof(Keyframe)) ||
        !AllFinite(&m_reference, sizeof m_reference)) {
        m_keys.clear();
        MeasureKeys();
        return false;
    }
    MeasureKeys();
    return true;
}

void CBoneAnimationData::MeasureKeys() {
    m_distance = 0.0f;
    if (!m_keys.empty()) {
        // Distance is measured in the x-y plane from the first key to the last. With a single key
        // it is measured from the origin: a lone key at (3,4,9) gives 5.
        const Vector3 first = m_keys.size() > 1 ? m_keys.front().position : Vector3(0, 0, 0);
        const Vector3 way = m_keys.back().position - first;
        m_distance = static_cast<float>(std::sqrt(double(way.x) * way.x + double(way.y) * way.y));
    }
    // With a distance of 5 and a duration of 2 the speed is 2.5; a zero duration gives speed 0
    // instead of dividing.
    m_speed = m_duration != 0.0f ? m_distance / m_duration : 0.0f;
}

bool CBoneAnimationData::Sample(Keyframe* out, float time) {
    const size_t n = m_keys.size();
    if (out == nullptr || n == 0 || m_duration == 0.0f || !std::isfinite(time)) return false;
    // Time maps linearly onto key indices across the duration: with 5 keys and duration 2, time 1
    // gives x = 2.
    const double x = double(time) / m_duration * double(n - 1);
    if (!std::isfinite(x)) return false;
    // Whole keys below x (rounded down, so that times before 0 wrap like
    // times past the end), wrapped into the track.
    const double whole = std::floor(x);
    const double wrapped = std::fmod(whole, double(n));
    // With 5 keys and duration 2, time 2.25 gives x = 4.5, key 4 and next key 0 at t = 0.5. Time
    // -0.25 gives x = -0.5, floor -1, fmod -1, plus 5 gives key 4 again. The final modulo guards
    // the case where adding n yields exactly n.
    const size_t d = static_cast<size_t>(wrapped < 0 ? wrapped + double(n) : wrapped) % n;
    const size_t next = (d + 1) % n;
    *out = m_keys[d].Slerp(&m_keys[next], static_cast<float>(x - whole));
    return true;
}

// Clip -----------------------------------------------------------------------------------

CBoneAnimation::CBoneAnimation() : m_desc(new CBoneAnimationDesc(this)) {}

// Tracks are released before the description, because each track still holds a description
// reference until it goes.
CBoneAnimation::~CBoneAnimation() {
    ClearTracks();
    m_desc->Release();
}

int CBoneAnimation::ClassID() { return ClassId::BoneAnimation; }

void CBoneAnimation::ClearTracks() {
    for (IBoneAnimationData* track : m_tracks) track->Release();
    m_tracks.clear();
}

CBoneAnimationData* CBoneAnimation::AddTrack() {
    // The list keeps the track's reference, and the caller gets a borrowed pointer.
    auto* track = new CBoneAnimationData(m_desc);
    m_tracks.push_back(track);
    return track;
}

bool CBoneAnimation::Save(IFile* file) {
    // The description is always written, whatever the load flags say.
    if (file == nullptr || !m_desc->Save(file)) return false;
    ChunkWriter writer(file);
    writer.WriteU32(static_cast<uint32_t>(m_tracks.size()));
    if (!writer.Ok()) return false;
    for (IBoneAnimationData* track : m_tracks)
        if (!track->Save(file)) return false;
    return true;
}

bool CBoneAnimation::Load(IFile* file) {
    if (file == nullptr) return false;
    // Without kDescription nothing is read for the description, so the file must start at the
    // track count. A failed description load also drops the existing tracks.
    if ((m_loadFlags & kDescription) != 0 && !m_desc->Load(file)) {
        ClearTracks();
        return false;
    }
    // Without kTracks the current tracks are kept untouched.
    if ((m_loadFlags & kTracks) == 0) return true;
    ClearTracks();
    ChunkReader reader(file);
    const uint32_t count = reader.ReadU32();
    if (!reader.Ok()) return false;
    // Every track reads at least its name length, so a corrupt count ends
    // with the bytes.
    for (uint32_t i = 0; i < count; ++i) {
        // Each track is appended before it loads, so a failed track is released with the others by
        // ClearTracks.
        if (!AddTrack()->Load(file)) {
            ClearTracks();
            return false;
        }
    }
    return true;
}

}  // namespace Vexa
