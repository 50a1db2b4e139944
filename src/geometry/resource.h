#pragma once
// CResource: a named, shared piece of heavy data (a mesh, skin, bone
// animation or terrain) kept by the resource manager. It carries its name,
// id and state word and, once loaded, owns the single reference of its data
// object. The kinds differ only in the data object Load makes.

#include <string>

#include "vexa/core.h"
#include "vexa/counted.h"
#include "vexa/resource.h"

namespace Vexa {

class CResource : public Counted<IResource> {
public:
    // id 0 takes the name's hash.
    CResource(const char* name, int id, ICore* core);
    ~CResource() override;
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    double GetIdleTime() override;
    void Touch() override;
    int GetID() override { return m_id; }
    const char* GetName() override { return m_name.c_str(); }
    IUnknow* GetData() override { return m_data; }
    int Load(IUnknow* source) override;
    int Unload() override;
    int GetState() override { return m_state; }

    // The id of a name: each byte multiplies the hash by 16777619 and is then
    // mixed in with exclusive or, starting from 0.
    static int NameHash(const char* name);
    // Seconds of the system tick.
    static double Now();

protected:
    // A new, empty data object of this resource's kind (one reference).
    virtual IUnknow* NewData() = 0;

private:
    std::string m_name;
    ICore* m_core;                // borrowed
    IUnknow* m_data = nullptr;    // one reference
    double m_lastUse = 0.0;
    int m_state = ResourceState::Initial;
    int m_id;
};

// A resource whose data objects come from Make.
template <IUnknow* (*Make)()>
class CDataResource final : public CResource {
public:
    using CResource::CResource;
    int Reserved() override { return 0; }

protected:
    IUnknow* NewData() override { return Make(); }
};

// The resource factory's maker of a CDataResource<Make>.
template <IUnknow* (*Make)()>
IResource* NewDataResource(const char* name, int id, ICore* core) {
    return new CDataResource<Make>(name, id, core);
}

}  // namespace Vexa
