// The VEROVEV listing line: its layout, the strict check of a line and how a
// fault of one is told.
//
//   count(2) " " address(4) ":" then each data byte's two digits and a
//   blank, then the data bytes' 16-bit sum in four digits
//
// Digits are hex, in either case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/line_fault.h"

namespace quarnel {

namespace listing_line {

// Where each field begins.
inline constexpr std::size_t kCountAt = 0;
inline constexpr std::size_t kBlankAt = 2;
inline constexpr std::size_t kAddressAt = 3;
inline constexpr std::size_t kColonAt = 7;
inline constexpr std::size_t kDataAt = 8;
// Each data byte takes its two digits and a blank.
inline constexpr std::size_t kByteWidth = 3;
// A line without data: count, blank, address, colon and sum.
inline constexpr std::size_t kShortest = 12;
// The digits of the data sum that ends the line.
inline constexpr std::size_t kSumDigits = 4;

}  // namespace listing_line

// The length of a listing line of `count` data bytes.
inline constexpr std::size_t ListingLength(std::size_t count) {
  return listing_line::kShortest + listing_line::kByteWidth * count;
}

// The first fault of a VEROVEV listing line, read strictly: the blank after
// the count, the colon after the address, a blank after each data byte, hex
// digits (either case), exact length, and the data sum.
LineFault CheckVerovevLine(std::string_view line);

// What is wrong with a listing line, in words: "data sum is 0000, the data
// bytes add up to 0066".
std::string ListingFaultText(const LineFault& fault);

}  // namespace quarnel
