// The route as a GPX 1.1 document: the origin, the stops in the order
// visited and the destination as waypoints (each with its type "origin",
// "stop" or "destination"), the maneuvers as a route whose points are named
// by their instructions, and the shape as a track of one segment. Every
// text is XML-escaped.
#pragma once

#include <string>
#include <string_view>

#include "trip/route_export.h"

namespace hodomex {

std::string WriteGpx(const RouteExport& route, std::string_view tripName);

// & < > " ' as character references (the text is already CleanExportText).
void AppendXmlEscaped(std::string& out, std::string_view text);

}  // namespace hodomex
