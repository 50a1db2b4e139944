#pragma once
// CBoneAnimation (class id 25): a clip read from its chunk file, owning its
// description and its tracks (one reference each). A track holds one
// reference to the description of its clip.
// Counted: `new CBoneAnimation()` gives an empty clip with one reference
// owned by the creator (the resource factory or a skeleton).

#include <string>
#include <vector>

#include "vexa/bone_animation.h"
#include "vexa/counted.h"

namespace Vexa {

class CBoneAnimation;

class CBoneAnimationDesc final : public Counted<IBoneAnimationDesc> {
public:
    explicit CBoneAnimationDesc(CBoneAnimation* owner) : m_owner(owner) {}

    IDataSL* Copy() override { return nullptr; }
    // The clip's name. Borrowed.
    const char* Name() override { return m_name.c_str(); }
    void SetLoadFlags(short) override {}
    // Name, rate (32-bit integer), duration (float).
    bool Save(IFile* file) override;
    bool Load(IFile* file) override;

    BoneAnimationTiming* Timing() override { return &m_timing; }
    float GetRate() override { return static_cast<float>(m_timing.rate); }
    float GetDuration() override { return m_timing.duration; }

    CBoneAnimation* Owner() const { return m_owner; }
    void SetName(const std::string& name) { m_name = name; }

private:
    CBoneAnimation* m_owner;  // borrowed: the clip owns this description
    BoneAnimationTiming m_timing;
    std::string m_name;
};

class CBoneAnimationData final : public Counted<IBoneAnimationData> {
public:
    // The track takes the description's duration as it is now, and one
    // reference to it: a track a runtime animation still plays keeps its
    // clip's name and duration after the clip is gone.
    explicit CBoneAnimationData(IBoneAnimationDesc* desc);
    ~CBoneAnimationData() override;
    CBoneAnimationData(const CBoneAnimationData&) = delete;
    CBoneAnimationData& operator=(const CBoneAnimationData&) = delete;

    IDataSL* Copy() override { return nullptr; }
    // The bone name. Borrowed.
    const char* Name() override { return m_bone.c_str(); }
    void SetLoadFlags(short) override {}
    // Bone name, reference matrix (64 bytes), key count (unsigned 32-bit),
    // the keys (40 bytes each).
    bool Save(IFile* file) override;
    // As Save writes it; at least one key, every number in the keys and the
    // matrix finite. The key count is bounded by the bytes present. Distance
    // and speed follow from the keys read.
    bool Load(IFile* file) override;

    std::string* BoneName() override { return &m_bone; }
    IBoneAnimationDesc* GetDesc() override { return m_desc; }
    float GetSpeed() override { return m_speed; }
    float GetDistance() override { return m_distance; }
    bool Sample(Keyframe* out, float time) override;

    const MatriX4& ReferenceTM() const { return m_reference; }
    std::vector<Keyframe>& Keys() { return m_keys; }
    float Duration() const { return m_duration; }
    // Distance and speed from the keys and the duration.
    void MeasureKeys();
    void SetBone(const std::string& bone) { m_bone = bone; }

private:
    IBoneAnimationDesc* m_desc;  // one reference
    std::string m_bone;
    MatriX4 m_reference;
    std::vector<Keyframe> m_keys;
    float m_duration;
    float m_distance = 0.0f;
    float m_speed = 0.0f;
};

class CBoneAnimation final : public Counted<IBoneAnimation> {
public:
    // Load flag bits.
    static constexpr short kDescription = 1;
    static constexpr short kTracks = 2;

    CBoneAnimation();
    ~CBoneAnimation() override;
    CBoneAnimation(const CBoneAnimation&) = delete;
    CBoneAnimation& operator=(const CBoneAnimation&) = delete;

    int ClassID() override;
    IDataSL* Copy() override { return nullptr; }
    // The clip's name. Borrowed.
    const char* Name() override { return m_desc->Name(); }
    void SetLoadFlags(short mask) override { m_loadFlags = mask; }
    // The description, the track count (unsigned 32-bit) and the tracks.
    // False when the file is null or refuses a write.
    bool Save(IFile* file) override;
    // The description with load flag kDescription, the tracks with
    // kTracks. A truncated or corrupt file leaves no tracks and answers
    // false; the tracks are bounded by the bytes present.
    bool Load(IFile* file) override;

    IBoneAnimationDesc* GetDesc() override { return m_desc; }
    BoneTrackList* GetTracks() override { return &m_tracks; }

    // A new, empty track of this clip, appended to the tracks.
    CBoneAnimationData* AddTrack();

private:
    void ClearTracks();

    short m_loadFlags = static_cast<short>(0xFFFF);
    CBoneAnimationDesc* m_desc;  // one reference
    BoneTrackList m_tracks;      // one reference each
};

}  // namespace Vexa
