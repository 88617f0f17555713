// assets: the page's files and Leaflet's, built into the program (the build makes assets.cpp
// from src/serve/page/ and Debian's libjs-leaflet), so that the installed tool reads no file to
// serve its page.
//
// Contract: pageAssets lists every asset once, by the path it is served under.
#pragma once

#include <span>
#include <string_view>

struct Asset {
    const char* path;         // "/", "/page.js", "/leaflet/leaflet.js", ...
    const char* contentType;  // with its charset where it is text
    std::string_view bytes;
};

std::span<const Asset> pageAssets();
