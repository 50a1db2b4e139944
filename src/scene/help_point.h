#pragma once
// CHelpPoint (class id 20): the data object of a point node, a name and a
// list of 32-byte point records. Its stored form is the name, the record
// count n and, when n is at least 1, exactly 128 bytes: the first four
// records, padded with zeros when there are fewer.

#include "vexa/counted.h"
#include "vexa/point_node.h"

namespace Vexa {

class CHelpPoint final : public Counted<IHelpPoint> {
public:
    // The most records a stored help point may announce: a count beyond it
    // is corrupt data, not a list to allocate.
    static constexpr int kMaxRecords = 65535;
    // Records that the stored form carries.
    static constexpr int kStoredRecords = 4;

    CHelpPoint() = default;
    int ClassID() override;
    // A new help point with the same name, vector and records.
    IDataSL* Copy() override;
    const char* Name() override { return m_record.name.c_str(); }
    void SetLoadFlags(short) override {}
    bool Save(IFile* file) override;
    // False, leaving the help point as it was, for a negative or too large
    // count or a short file. A count below four keeps that many records;
    // beyond four the rest are empty records.
    bool Load(IFile* file) override;

    LHelpPoint* Handle() override { return &m_record; }

private:
    LHelpPoint m_record;
};

}  // namespace Vexa
