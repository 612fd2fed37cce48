/*
 * Finds the first fault of an Intel HEX record and later puts that fault into words, with a
 * LineFault value carrying everything between the two steps. CheckIntelRecord runs its tests in a
 * fixed order, because each one makes the reads of the next valid: start mark, shortest length,
 * count digits, exact length, checksum, type. CheckDataPlace is a separate step, since it needs
 * the base that RecordBase works out from an earlier record. IntelFaultText picks its words by the
 * fault's kind and leaves those both formats share to fault::SharedText.
 */
#include "convert/intel_record.h"

#include "convert/hex_digits.h"

namespace quarnel {

using namespace intel_record;

// The 0 of the default is a real demand for the end record, but data records and unknown types
// land there too, so CheckIntelRecord sorts those out before it compares.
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
    // NotHexAt serves here to fill in column 1 and the character; the kind is replaced right
    // after. An empty line has no character to take, and its column stays 0, by which
    // IntelFaultText knows it.
    LineFault fault = line.empty() ? LineFault{} : fault::NotHexAt(line, 0);
    fault.kind = FaultKind::NoStartMark;
    // A record indented by blanks is still a record, only one put wrong.
    const std::size_t mark = line.find_first_not_of(" \t");
    if (mark != std::string_view::npos && mark > 0 && line[mark] == kStartMark)
      fault.leadingBlanks = mark;
    return fault;
  }
  if (line.size() < kShortest) return fault::Length(FaultKind::TooShort, line.size(), kShortest);
  // ByteAt reads a non-digit as 0, so a count of "1G" would pass for 10 and be told as a wrong
  // length instead of a bad character.
  if (!hex::IsHex(line[kCountAt]) || !hex::IsHex(line[kCountAt + 1]))
    return fault::FirstNotHex(line, kCountAt);
  const std::size_t count = hex::ByteAt(line.data() + kCountAt);
  if (line.size() != IntelLength(count)) return fault::WrongLength(line, IntelLength(count), count);
  // The sum runs from the count through the checksum itself, so a sound record ends in a low byte
  // of 0: ":00000001FF" gives 01 + FF = 100.
  unsigned sum = 0;
  if (!hex::AddCheckedBytes(line.data() + kCountAt, (line.size() - kCountAt) / kDigitsPerByte, sum))
    return fault::FirstNotHex(line, kCountAt);
  if ((sum & 0xFF) != 0) {
    const unsigned found = hex::ByteAt(line.data() + line.size() - kChecksumDigits);
    // The sum already holds the found checksum, so found - sum is minus the sum of the other
    // bytes. For ":0000000100" that is 0 - 1, and the mask makes it FF; unsigned wrap-around is
    // harmless here.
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

// Every type but 02 is taken as linear, so callers pass 02 or 04. The value 1000 gives the base
// 00010000 for a segment, and 0001 gives the same for a linear record.
std::uint32_t RecordBase(unsigned type, std::uint32_t value) {
  return type == kSegmentBaseRecord ? value << 4 : value << 16;
}

LineFault CheckDataPlace(std::uint32_t base, std::uint32_t offset, std::size_t count) {
  // Without a base the record's own 16-bit address is the listing's, as it
  // stands; a base moves the data, which must then still fit below 64 KiB.
  const std::uint64_t first = std::uint64_t{base} + offset;
  // The sum first + count is one past the last byte, hence the + 1: base 10, offset FFE0 and 16
  // bytes end at 10000 and still fit. 64 bits keep a base such as FFFF0000 from wrapping round to
  // a low address.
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
      if (fault.leadingBlanks > 0) {
        return "the record starts with " +
               (fault.leadingBlanks == 1 ? std::string("a blank")
                                         : std::to_string(fault.leadingBlanks) + " blanks") +
               " before its ':'; an Intel HEX record starts with ':' in column 1";
      }
      return "the record starts with " + QuotedCharacter(fault.character) + ", not ':'";
    case FaultKind::WrongChecksum:
      return "checksum is " + HexText(fault.sum, 2) + ", the record's bytes need " +
             HexText(fault.neededSum, 2);
    case FaultKind::RecordType:
      return "record type " + HexText(fault.type, 2) + " is not an Intel HEX record type";
    case FaultKind::RecordCount:
      return RecordTypeText(fault.type) + " holds " + HexText(fault.byteCount, 2) +
             " data bytes, it must hold " + HexText(fault.neededByteCount, 2);
    case FaultKind::DataAboveListing: {
      const std::string start = "the base address " + HexText(fault.base, 8) +
                                " puts the record's " + std::to_string(fault.byteCount) +
                                " data bytes at ";
      const std::string reason = "which a listing cannot carry: it has 16-bit addresses only";
      if (fault.address > kListingTop)
        return start + HexText(fault.address, 8) + ", above FFFF, " + reason;
      // The first bytes still lie below 64 KiB: the message names where
      // the record ends, which is what lies above.
      const std::uint64_t last = std::uint64_t{fault.address} + fault.byteCount - 1;
      // At least 1 here, as CheckDataPlace reports such a start only when the end passes 10000.
      // Sixteen bytes from FFF8 end at 10007, so the last 8 lie above.
      const std::uint64_t above = last - kListingTop;
      return start + HexText(fault.address, 8) + " to " + HexText(last, 8) + "; the last " +
             (above == 1 ? std::string("of them lies") : std::to_string(above) + " of them lie") +
             " above FFFF, " + reason;
    }
    case FaultKind::WrongLength:
      return fault::SharedText(fault, "the record", "record") +
             fault::TrailingBlanksText(fault, "checksum");
    default:
      return fault::SharedText(fault, "the record", "record");
  }
}

}  // namespace quarnel
