#pragma once
// The stretch of the time line that Play plays: the selection range when one is set, otherwise
// from the earliest audible clip (or the time mark inside one) to the last audible clip end after
// the time mark.
class CStrovanderDoc;
class CProjectState;

namespace PlayInterval {

// A track takes part when it holds a clip, is shown and is audible for the any-solo flag.
double GetPlayStart(const CStrovanderDoc& doc, bool anySolo);
// -1.0 when nothing ends after the time mark (and no range is set).
double GetPlayEnd(const CStrovanderDoc& doc, bool anySolo);
// A clip of a shown track (audible or not) overlaps the open interval (start, end); false when
// end <= start.
bool HasClipsInInterval(const CProjectState& state, double start, double end);

} // namespace PlayInterval
