#pragma once
// Engine objects that keep script values beyond one call (adapters, table
// readers) and may outlive the script state: each registers here, and when
// the state closes every holder lets its values go while the state can
// still take the references back.

namespace Vexa::Script {

class ScriptValueHolder {
public:
    ScriptValueHolder();
    virtual ~ScriptValueHolder();
    ScriptValueHolder(const ScriptValueHolder&) = delete;
    ScriptValueHolder& operator=(const ScriptValueHolder&) = delete;

    virtual void DropScriptReferences() = 0;

    // Tells every live holder to drop its script values.
    static void DropAll();
};

}  // namespace Vexa::Script
