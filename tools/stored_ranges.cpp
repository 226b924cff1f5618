// Walks the records of a form stream and checks numbers against the rows.
#include "tools/stored_ranges.h"

#include "framework/streams/stream_values.h"

namespace {

class RangeWalk {
 public:
  RangeWalk(std::span<const uint8_t> data, std::span<const TStoredRange> ranges) : in_(data), ranges_(ranges) {}

  std::vector<std::pair<size_t, std::string>> Run() {
    try {
      in_.ReadSignature();
      Record("", 0);
    } catch (const EStreamReadError&) {
      // The conversion reports a broken stream; what was found stands.
    }
    return std::move(found_);
  }

 private:
  const TValueRange* RangeOf(const std::string& className, const std::string& entry) const {
    for (const TStoredRange& r : ranges_)
      if (SameText(r.className, className) && SameText(r.entry, entry)) return &r.range;
    return nullptr;
  }

  void Record(const std::string& outer, int level) {
    if (level > TStreamIn::kMaxNesting) return;
    std::string className = in_.ReadShortString("a class name");
    std::string name = in_.ReadShortString("a component name");
    std::string path = (outer.empty() ? "" : outer + ".") + (name.empty() ? "<" + className + ">" : name);
    for (;;) {
      size_t at = in_.Offset();
      std::string entry = in_.ReadShortString("a property name");
      if (entry.empty()) break;
      TValueKind kind = in_.ReadKind();
      const TValueRange* range = RangeOf(className, entry);
      if (range && IsIntegerKind(kind)) {
        int32_t v = in_.ReadIntegerPayload(kind);
        if (!range->Contains(v)) Note(at, path, entry, std::to_string(v), *range);
      } else if (range && kind == TValueKind::Extended) {
        TExtended80 v = in_.ReadExtendedPayload();
        // The reader hands a float property the value rounded to a Single.
        if (!range->Contains(double(v.ToSingle()))) Note(at, path, entry, FormatExtended(v), *range);
      } else {
        in_.SkipPayload(kind);
      }
    }
    while (in_.PeekByte("a child record or the end of the children") != 0) Record(path, level + 1);
    in_.ReadByte("the end of the children");
  }

  void Note(size_t at, const std::string& path, const std::string& entry, const std::string& value,
            const TValueRange& range) {
    std::string what = path + "." + entry + " = " + value;
    if (range.refused) what += " is refused (allowed: " + range.Text() + "): a program reading this form fails";
    else what += " is not taken (allowed: " + range.Text() + ")";
    found_.push_back({at, what});
  }

  TStreamIn in_;
  std::span<const TStoredRange> ranges_;
  std::vector<std::pair<size_t, std::string>> found_;
};

}  // namespace

std::vector<std::pair<size_t, std::string>> StoredValuesOutOfRange(std::span<const uint8_t> binary,
                                                                    std::span<const TStoredRange> ranges) {
  return RangeWalk(binary, ranges).Run();
}
