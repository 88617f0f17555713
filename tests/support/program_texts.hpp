// program_texts: the texts busroute prints, byte for byte, for the end-to-end tables to build
// their expected outputs from. A change to one of the program's texts fails every table that
// expects it, which is the point: users and scripts rely on them.
#pragma once

#include <string>

inline const std::string kMenu =
    "\n----KARVEN BUS LINE----\n"
    "\n"
    "1) Print all the buses and lines containing different stations.\n"
    "2) Type your current location, and your destination to find the shortest path.\n"
    "3) Exit.\n"
    "Choose one: ";
inline const std::string kInvalid = "Pls choose between 1 & 3 only";
inline const std::string kBye = "Bye!\n";

inline const std::string kCantRead = "Cant read the file\n";
// The lines for people on standard error.
inline const std::string kUsageError =
    "usage: busroute OUTBOUND_FILE RETURN_FILE\n"
    "busroute: OUTBOUND_FILE lists every bus and its routes, RETURN_FILE the same routes in the "
    "return direction; busroute(1) describes their format\n";
inline const std::string kCannotWrite = "Cannot write the output\n";
// The line that names a route file the program cannot read, and why.
inline std::string cannotRead(const std::string& path, const std::string& reason) {
    return "busroute: " + path + ": " + reason + "\n";
}
inline const std::string kTooManyBuses = "Too many buses in the route file (at most 100)\n";
inline const std::string kTooFewReturnLines =
    "The return file has fewer route lines than the outbound file\n";

inline const std::string kAskSource = "Type in your current location(type id): ";
inline const std::string kAskDestination = "Type in your destination(type id): ";
inline const std::string kAskBoth = kAskSource + kAskDestination;
inline const std::string kNotNumber = "Input must be a number, not letter.\n";
inline const std::string kNoSource = "Your location is not found!\n";
inline const std::string kNoDestination = "Your destination is not found\n";
inline const std::string kIdentical = "\nYour current location and destination are identical\n";
inline const std::string kNotConnected = "\nGiven source and destination are not connected\n";

// A number no int can hold.
inline const std::string kThirtyDigits = "123456789012345678901234567890";

// One bus of the raw listing, and one of its route pairs.
inline std::string bus(const std::string& name) {
    return "BUS: " + name + "\n";
}
inline std::string pair(const std::string& outbound, const std::string& back) {
    return "CHIEU DI: " + outbound + "\n\nCHIEU VE: " + back + "\n\n";
}
