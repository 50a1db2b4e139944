/*
 * Plays clips on a skeleton's bones and tracks where clips come from. Loaded clips sit in
 * m_animations. Clips not yet loaded are found through m_index, which ScanAnimationFiles and
 * BuildAnimationIndex fill when the node loads with its children. Mixing by name either mixes a
 * loaded clip at once or asks the factory manager for it, keeping a resource callback in
 * m_requests until delivery. Dispatch hands each track, with a copy of the request, to the child
 * bone of the same name.
 */
#include "animation/skeleton_node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "animation/bone_animation.h"
#include "geometry/resource_callbacks.h"
#include "io/file.h"
#include "platform/directory.h"
#include "platform/path.h"
#include "scene/node_base_impl.h"
#include "vexa/bone_node.h"
#include "vexa/package.h"
#include "vexa/requests.h"

namespace Vexa {

// Explicitly instantiates the node base for skeleton nodes, so the member definitions included
// from node_base_impl.h are emitted in this file.
template class CNodeBase<ISkeletonNode>;

namespace {

// Opens path for reading through package when there is one, else as a
// plain file. One reference, or null.
IFile* OpenForReading(IPackage* package, const std::string& path) {
    if (package != nullptr) return package->Open(path.c_str(), 1);
    auto* file = new cFile();
    if (file->Open(path.c_str(), cFile::Mode::Read)) return file;
    // A file object that fails to open is released here, so the caller only ever sees null.
    file->Release();
    return nullptr;
}

}  // namespace

CSkeletonNode::CSkeletonNode(ICore* core) : CNodeBase<ISkeletonNode>(core) { m_skeletons.push_back(this); }

CSkeletonNode::~CSkeletonNode() {
    // The bones' animations go before the clips they play.
    NodeQueue descendants;
    GetDescendants(&descendants, 0);
    // Bone animations hold references to tracks of these clips, so they are stopped before the
    // clips are released below.
    for (INode3D* node : descendants)
        if (auto* bone = dynamic_cast<IBoneNode*>(node)) bone->StopAnimations();
    for (CResourceCallback*& request : m_requests) DropResourceCallback(m_core, request);
    for (IBoneAnimation* animation : m_animations) animation->Release();
    m_animations.clear();
}

int CSkeletonNode::ClassID() { return ClassId::SkeletonNode; }

INode3D* CSkeletonNode::NewNode() { return new CSkeletonNode(m_core); }

int CSkeletonNode2::ClassID() { return ClassId::SkeletonNode2; }

INode3D* CSkeletonNode2::NewNode() { return new CSkeletonNode2(m_core); }

RuntimeAnimationDesc CSkeletonNode::DefaultDesc() {
    RuntimeAnimationDesc desc;
    desc.nCycles = -1;
    desc.fRate = 1.0f;
    desc.fBlendIn = 0.0f;
    desc.fBlendOut = 0.3f;
    desc.fWeight = 0.9f;
    desc.nState = 0;
    desc.pCallback = nullptr;
    desc.nFlags = 59;
    return desc;
}

void CSkeletonNode::SetSpeed(float speed) {
    // NaN is ignored; other values, infinities included, are clamped, so 5 becomes 3 and -inf
    // becomes -3.
    if (std::isnan(speed)) return;
    m_speed = std::clamp(speed, -3.0f, 3.0f);
}

// Clips -------------------------------------------------------------------------------------

IBoneAnimation* CSkeletonNode::FindLoaded(const char* name) {
    if (name == nullptr) return nullptr;
    for (IBoneAnimation* animation : m_animations)
        if (std::strcmp(animation->Name(), name) == 0) return animation;
    return nullptr;
}

int CSkeletonNode::FindAnimations(IBoneAnimation** out, int capacity, const char* name) {
    if (name == nullptr) return 0;
    int count = 0;
    for (IBoneAnimation* animation : m_animations) {
        if (std::strcmp(animation->Name(), name) != 0) continue;
        // The count also includes matches beyond capacity, or all matches when out is null, so one
        // call can size the caller's array.
        if (out != nullptr && count < capacity) out[count] = animation;
        ++count;
    }
    return count;
}

int CSkeletonNode::GetAnimationName(char* out, int reserved, int index) {
    // With null out the answer is the number of indexed names, not a success flag.
    if (out == nullptr) return static_cast<int>(m_index.size());
    if (index < 0 || index >= static_cast<int>(m_index.size()) || reserved <= 0) return -1;
    // std::map keeps names in sorted byte order, so index n is the n-th name in that order,
    // reached by walking from the start.
    auto it = m_index.begin();
    std::advance(it, index);
    // With reserved 4 and the name "walk", this copies "wal" and then the end mark.
    const size_t length = std::min(it->first.size(), static_cast<size_t>(reserved - 1));
    std::memcpy(out, it->first.data(), length);
    out[length] = '\0';
    return 1;
}

void CSkeletonNode::Dispatch(IBoneAnimation* animation, const RuntimeAnimationDesc& desc, bool replace) {
    BoneTrackList* tracks = animation != nullptr ? animation->GetTracks() : nullptr;
    if (tracks == nullptr) return;
    // The clip stays while its tracks are handed out, whatever a bone's
    // callback does meanwhile.
    animation->AddRef();
    for (size_t i = 0; i < tracks->size(); ++i) {
        IBoneAnimationData* track = (*tracks)[i];
        // Bones are looked up among the children by the track's name; a child that is not a bone
        // node is passed over like a missing one.
        auto* bone = dynamic_cast<IBoneNode*>(GetChild(track->Name()));
        if (bone == nullptr) continue;
        BoneAnimationRequest request;
        // Each bone gets its own request carrying a copy of the same desc.
        request.desc = desc;
        request.track = track;
        request.skeleton = this;
        if (replace) bone->StartAnimation(&request);
        else bone->AddAnimation(&request);
    }
    animation->Release();
}

void CSkeletonNode::SetAnimation(IBoneAnimation* animation) { Dispatch(animation, DefaultDesc(), true); }

void CSkeletonNode::MixAnimation(IBoneAnimation* animation, RuntimeAnimationDesc* desc) {
    RuntimeAnimationDesc copy;
    // A null desc becomes a default-constructed request, not DefaultDesc.
    if (desc != nullptr) copy = *desc;
    Dispatch(animation, copy, false);
}

bool CSkeletonNode::PlayAnimation(const char* name) {
    NodeQueue descendants;
    GetDescendants(&descendants, 0);
    // Every descendant bone is stopped, not only the bones the new clip animates.
    for (INode3D* node : descendants)
        if (auto* bone = dynamic_cast<IBoneNode*>(node)) bone->StopAnimations();
    RuntimeAnimationDesc desc = DefaultDesc();
    return MixAnimation(name, &desc);
}

void CSkeletonNode::PruneRequests() {
    for (CResourceCallback*& request : m_requests)
        if ((request->GetState() & CallbackState::Delivered) != 0) DropResourceCallback(m_core, request);
    // Null entries are then erased from the list.
    m_requests.erase(std::remove(m_requests.begin(), m_requests.end(), nullptr), m_requests.end());
}

bool CSkeletonNode::MixAnimation(const char* name, RuntimeAnimationDesc* desc) {
    // A loaded clip of this name takes priority over the index and needs no request.
    if (IBoneAnimation* loaded = FindLoaded(name)) {
        MixAnimation(loaded, desc);
        return true;
    }
    if (name == nullptr) return false;
    const auto indexed = m_index.find(name);
    IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr;
    if (indexed == m_index.end() || factories == nullptr) return false;
    PruneRequests();
    // One reference for the manager, one for this node (dropped when the
    // node ends before the clip arrives).
    auto* callback = new CAnimationResourceMixCallback(m_core, this, desc);
    callback->AddRef();
    ResourceRequest request;
    request.id = GetGroup();
    request.name = indexed->second.c_str();
    request.callback = callback;
    IUnknow* data = nullptr;
    if (factories->Query(&data, ClassId::BoneAnimation, &request) != 0) {
        // Both references are released when the query fails, so nothing keeps the callback.
        callback->Release();
        callback->Release();
        return false;
    }
    auto* animation = dynamic_cast<IBoneAnimation*>(data);
    if (animation == nullptr) {
        SafeRelease(data);
        // No clip came back yet, so the callback stays in m_requests until the clip is delivered.
        m_requests.push_back(callback);
        return false;
    }
    // Delivered here means the callback already received and mixed the clip during Query.
    const bool delivered = (callback->GetState() & CallbackState::Delivered) != 0;
    CResourceCallback* held = callback;
    // Here at once: the clip needs no delivery any more.
    DropResourceCallback(m_core, held);
    // The returned clip is not kept when the callback already handled it or a clip of that name is
    // loaded, so m_animations holds each name once.
    if (delivered || FindLoaded(animation->Name()) != nullptr) {
        animation->Release();
        return delivered;
    }
    m_animations.push_back(animation);  // the reference the factory gave
    MixAnimation(animation, desc);
    return true;
}

// Clip files ----------------------------------------------------------------------------------

void CSkeletonNode::ScanAnimationFiles(IFile* source, const char* setName) {
    if (source == nullptr || setName == nullptr) return;
    const std::string path = source->PathName() != nullptr ? source->PathName() : "";
    const size_t slash = path.find_last_of('/');
    // A file without a folder looks in "media" of the current folder.
    const std::string media = slash != std::string::npos ? path.substr(0, slash) + "/media" : "media";
    const std::string folder = media + "/" + setName + ".animation";
    const std::string suffix = std::string(".") + Name() + ".animation";
    // Listed names are joined to the unconverted folder, so stored paths have the form
    // OpenForReading receives.
    for (const std::string& file : Platform::ListFiles(Platform::ToPublicPath(folder).c_str(), "", suffix))
        m_scanned.push_back(folder + "/" + file);
}

int CSkeletonNode::BuildAnimationIndex() {
    IPackage* package = nullptr;
    if (IFactoryManager* factories = m_core != nullptr ? m_core->GetFactoryManager() : nullptr) {
        // Without a package from the factory manager, files are opened directly as plain files.
        PackageRequest defaultPackage{PackageKind::Paths, "", ""};
        IUnknow* made = nullptr;
        if (factories->Query(&made, ClassId::Package, &defaultPackage) == 0 && made != nullptr) {
            package = dynamic_cast<IPackage*>(made);
            if (package == nullptr) made->Release();
        }
    }
    // The index is rebuilt from every scanned file; a later file with the same clip name replaces
    // the earlier path.
    m_index.clear();
    for (const std::string& path : m_scanned) {
        IFile* file = OpenForReading(package, path);
        if (file == nullptr) continue;
        auto* clip = new CBoneAnimation();
        // Only the description is loaded, which is enough to learn the clip name.
        clip->SetLoadFlags(CBoneAnimation::kDescription);
        if (clip->Load(file) && clip->Name()[0] != '\0') m_index[clip->Name()] = path;
        clip->Release();
        file->Release();
    }
    if (package != nullptr) package->Release();
    return static_cast<int>(m_index.size());
}

// Persistence -----------------------------------------------------------------------------------

bool CSkeletonNode::Load(IFile* file) {
    const bool withChildren = (m_loadFlags & NodeLoad::Children) != 0;
    if (!CNodeBase<ISkeletonNode>::Load(file)) return false;
    // Scanning needs both a successful base load and the Children flag.
    if (withChildren) {
        ScanAnimationFiles(file, Name());
        BuildAnimationIndex();
    }
    return true;
}

bool CSkeletonNode::Clone(INode3D** out) {
    if (!CNodeBase<ISkeletonNode>::Clone(out)) return false;
    // A base clone that succeeded without producing a copy still counts as success.
    if (out == nullptr || *out == nullptr) return true;
    if (auto* copy = dynamic_cast<CSkeletonNode*>(*out)) {
        copy->m_speed = m_speed;
        copy->m_index = m_index;
        copy->m_scanned = m_scanned;
        // The copy shares the loaded clips, with one more reference each; pending requests stay
        // with this node.
        for (IBoneAnimation* animation : m_animations) {
            animation->AddRef();
            copy->m_animations.push_back(animation);
        }
    }
    return true;
}

}  // namespace Vexa
