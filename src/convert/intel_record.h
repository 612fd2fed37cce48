// The Intel HEX record: its layout, its types, the strict check of a record
// and how a fault of one is told.
//
//   ":" count(2) address(4) type(2) data(2 * count) checksum(2)
//
// Digits are hex, in either case; the checksum makes all the record's bytes
// add up to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/line_fault.h"

namespace quarnel {

namespace intel_record {

inline constexpr char kStartMark = ':';
// Where each field's digits begin.
inline constexpr std::size_t kCountAt = 1;
inline constexpr std::size_t kAddressAt = 3;
inline constexpr std::size_t kTypeAt = 7;
inline constexpr std::size_t kDataAt = 9;
// A record without data: start mark, count, address, type and checksum.
inline constexpr std::size_t kShortest = 11;
// The digits of each data byte, and of the checksum that ends the record.
inline constexpr std::size_t kDigitsPerByte = 2;
inline constexpr std::size_t kChecksumDigits = 2;

}  // namespace intel_record

// The length of a record of `count` data bytes.
inline constexpr std::size_t IntelLength(std::size_t count) {
  return intel_record::kShortest + intel_record::kDigitsPerByte * count;
}

// The Intel HEX end-of-file record, compared as a whole line.
inline constexpr std::string_view kEndOfFileRecord = ":00000001FF";

// The Intel HEX record types.
enum IntelRecordType : unsigned {
  kDataRecord = 0,
  kEndRecord = 1,
  kSegmentBaseRecord = 2,   // extended segment address: a base of its value times 16
  kStartSegmentRecord = 3,  // start segment address: CS and IP
  kLinearBaseRecord = 4,    // extended linear address: the upper 16 bits of the address
  kStartLinearRecord = 5,   // start linear address: a 32-bit address
};

// How many data bytes a record of a type other than data holds.
std::size_t RecordByteCount(unsigned type);

// The first fault of an Intel HEX record, read strictly: start mark, hex
// digits (either case), exact length, checksum, and a known type with the
// byte count that type has. Where the data lands is not the record's own
// matter: that depends on the base the address records before it set.
LineFault CheckIntelRecord(std::string_view line);

// The base address an address record (type 02 or 04) sets: sixteen times
// its value for a segment, its value as the upper 16 bits for a linear one.
std::uint32_t RecordBase(unsigned type, std::uint32_t value);

// The fault of a data record of `count` bytes at `offset` under the base in
// force: a listing has 16-bit addresses, so the data must lie below 64 KiB.
// None when it does.
LineFault CheckDataPlace(std::uint32_t base, std::uint32_t offset, std::size_t count);

// The last address a listing can carry.
inline constexpr std::uint32_t kListingTop = 0xFFFF;

// A record's type as messages name it: "record type 04 (extended linear
// address)".
std::string RecordTypeText(unsigned type);

// What is wrong with a record, in words: "checksum is 00, the record's bytes
// need 1E".
std::string IntelFaultText(const LineFault& fault);

}  // namespace quarnel
