/*
 * Saves and loads a help point's name and records in a fixed-size form. Load reads everything into
 * locals and only then replaces the record, so a failed read changes nothing.
 */
#include "scene/help_point.h"

#include <algorithm>
#include <cstring>

#include "vexa/class_ids.h"
#include "vexa/file.h"

namespace Vexa {

int CHelpPoint::ClassID() { return ClassId::HelpPoint; }

IDataSL* CHelpPoint::Copy() {
    auto* copy = new CHelpPoint();
    copy->m_record = m_record;
    return copy;
}

bool CHelpPoint::Save(IFile* file) {
    if (file == nullptr) return false;
    file->WriteString(m_record.name.c_str());
    const int count = static_cast<int>(m_record.points.size());
    file->WriteInt32(count);
    if (count >= 1) {
        HelpPointRecord stored[kStoredRecords];
        // With six records, only the first four are written; with two, the last two slots stay
        // default records.
        std::copy_n(m_record.points.begin(), std::min(count, kStoredRecords), stored);
        file->Write(stored, sizeof stored);
    }
    return true;
}

bool CHelpPoint::Load(IFile* file) {
    if (file == nullptr) return false;
    std::string name = file->ReadString();
    int32_t count = 0;
    if (file->Read(&count, sizeof count) != static_cast<int>(sizeof count)) return false;
    if (count < 0 || count > kMaxRecords) return false;
    HelpPointRecord stored[kStoredRecords];
    if (count >= 1 && file->Read(stored, sizeof stored) != static_cast<int>(sizeof stored)) return false;
    m_record.name = std::move(name);
    // A count of 6 gives six records: the first four from the file and two default ones.
    m_record.points.assign(static_cast<std::size_t>(count), HelpPointRecord());
    std::copy_n(stored, std::min<int32_t>(count, kStoredRecords), m_record.points.begin());
    return true;
}

}  // namespace Vexa
