#include "convert/intel_record.h"

#include "convert/hex_digits.h"

namespace quarnel {

using namespace intel_record;

std::size_t RecordByteCount(unsigned type) {
  switch (type) {
    case kSegmentBaseRecord:
    case kLinearBaseRecord:
      return 2;
    case kStartSegmentRecord:
    case kStartLinearRecord:
      return 4;
    default:
      return 0;
  }
}

LineFault CheckIntelRecord(std::string_view line) {
  if (line.empty() || line[0] != kStartMark) {
    LineFault fault = line.empty() ? LineFault{} : fault::NotHexAt(line, 0);
    fault.kind = FaultKind::NoStartMark;
    return fault;
  }
  if (line.size() < kShortest) return fault::Length(FaultKind::TooShort, line.size(), kShortest);
  if (!hex::IsHex(line[kCountAt]) || !hex::IsHex(line[kCountAt + 1]))
    return fault::FirstNotHex(line, kCountAt);
  const std::size_t count = hex::ByteAt(line.data() + kCountAt);
  if (line.size() != kShortest + 2 * count)
    return fault::Length(FaultKind::WrongLength, line.size(), kShortest + 2 * count, count);
  unsigned sum = 0;
  if (!hex::AddCheckedBytes(line.data() + kCountAt, (line.size() - 1) / 2, sum))
    return fault::FirstNotHex(line, kCountAt);
  if ((sum & 0xFF) != 0) {
    const unsigned found = hex::ByteAt(line.data() + line.size() - 2);
    return fault::Sum(FaultKind::WrongChecksum, found, (found - sum) & 0xFF);
  }
  const unsigned type = hex::ByteAt(line.data() + kTypeAt);
  if (type > kStartLinearRecord) {
    LineFault fault;
    fault.kind = FaultKind::RecordType;
    fault.type = type;
    return fault;
  }
  if (type != kDataRecord && count != RecordByteCount(type)) {
    LineFault fault;
    fault.kind = FaultKind::RecordCount;
    fault.type = type;
    fault.byteCount = static_cast<unsigned>(count);
    fault.neededByteCount = static_cast<unsigned>(RecordByteCount(type));
    return fault;
  }
  return {};
}

std::uint32_t RecordBase(unsigned type, std::uint32_t value) {
  return type == kSegmentBaseRecord ? value << 4 : value << 16;
}

LineFault CheckDataPlace(std::uint32_t base, std::uint32_t offset, std::size_t count) {
  // Without a base the record's own 16-bit address is the listing's, as it
  // stands; a base moves the data, which must then still fit below 64 KiB.
  const std::uint64_t first = std::uint64_t{base} + offset;
  if (base == 0 || first + count <= std::uint64_t{kListingTop} + 1) return {};
  LineFault fault;
  fault.kind = FaultKind::DataAboveListing;
  fault.base = base;
  fault.address = static_cast<std::uint32_t>(first);
  fault.byteCount = static_cast<unsigned>(count);
  return fault;
}

namespace {

const char* TypeName(unsigned type) {
  switch (type) {
    case kDataRecord:
      return "data";
    case kEndRecord:
      return "end of file";
    case kSegmentBaseRecord:
      return "extended segment address";
    case kStartSegmentRecord:
      return "start segment address";
    case kLinearBaseRecord:
      return "extended linear address";
    case kStartLinearRecord:
      return "start linear address";
    default:
      return "unknown";
  }
}

}  // namespace

std::string RecordTypeText(unsigned type) {
  return "record type " + HexText(type, 2) + " (" + TypeName(type) + ")";
}

std::string IntelFaultText(const LineFault& fault) {
  switch (fault.kind) {
    case FaultKind::NoStartMark:
      if (fault.column == 0) return "the line is empty; an Intel HEX record starts with ':'";
      return "the record starts with " + QuotedCharacter(fault.character) + ", not ':'";
    case FaultKind::WrongChecksum:
      return "checksum is " + HexText(fault.sum, 2) + ", the record's bytes need " +
             HexText(fault.neededSum, 2);
    case FaultKind::RecordType:
      return "record type " + HexText(fault.type, 2) + " is not an Intel HEX record type";
    case FaultKind::RecordCount:
      return RecordTypeText(fault.type) + " holds " + HexText(fault.byteCount, 2) +
             " data bytes, it must hold " + HexText(fault.neededByteCount, 2);
    case FaultKind::DataAboveListing:
      return "the base address " + HexText(fault.base, 8) + " puts the record's " +
             std::to_string(fault.byteCount) + " data bytes at " + HexText(fault.address, 8) +
             ", above FFFF, which a listing cannot carry: it has 16-bit addresses only";
    default:
      return fault::SharedText(fault, "the record", "record");
  }
}

}  // namespace quarnel
