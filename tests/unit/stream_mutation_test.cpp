// A few thousand mutations of the demo's definition (every truncation, bit
// flips, overwritten length and kind bytes), the same on every run: each one
// either reads or raises EReadError and leaves nothing behind, and the text
// converter either converts it (stably, both ways) or raises EReadError. The
// sanitizer build checks that no mutation reads out of range or leaks.
#include <gtest/gtest.h>

#include <random>

#include "framework/streams/stream_values.h"
#include "stream_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Offsets of the demo stream's length bytes and value-kind bytes.
struct Layout {
  std::vector<size_t> lengths, kinds;
  explicit Layout(std::span<const uint8_t> data) : in_(data) {
    in_.ReadSignature();
    Record();
  }

 private:
  std::string String() {
    lengths.push_back(in_.Offset());
    return in_.ReadShortString("string");
  }
  void Record() {
    String();
    String();
    while (!String().empty()) {
      kinds.push_back(in_.Offset());
      TValueKind k = in_.ReadKind();
      if (k == TValueKind::String || k == TValueKind::Ident) lengths.push_back(in_.Offset());
      in_.SkipPayload(k);
    }
    while (in_.PeekByte("child") != 0) Record();
    in_.ReadByte("end");
  }
  TStreamIn in_;
};

std::vector<Bytes> Mutations(std::span<const uint8_t> demo) {
  const Bytes original(demo.begin(), demo.end());
  std::vector<Bytes> out;
  std::mt19937 rng(1066);
  for (size_t n = 0; n < original.size(); ++n) out.emplace_back(original.begin(), original.begin() + long(n));
  for (int i = 0; i < 1500; ++i) {
    Bytes b = original;
    int flips = rng() % 10 < 7 ? 1 : 2 + int(rng() % 2);
    for (int f = 0; f < flips; ++f) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
    out.push_back(std::move(b));
  }
  Layout layout(demo);
  for (size_t at : layout.lengths) {
    uint8_t len = original[at];
    for (int v : {0, len - 1, len + 1, 255, int(rng() % 256)}) {
      Bytes b = original;
      b[at] = uint8_t(v);
      out.push_back(std::move(b));
    }
  }
  for (size_t at : layout.kinds) {
    for (int v : {0, 1, 10, 12, 13, 14, 15, int(rng() % 15)}) {
      Bytes b = original;
      b[at] = uint8_t(v);
      out.push_back(std::move(b));
    }
  }
  return out;
}

}  // namespace

TEST(StreamMutation, EveryMutationReadsOrFailsCleanly) {
  std::vector<Bytes> mutations = Mutations(DemoDefinition());
  ASSERT_GT(mutations.size(), 3000u);
  int read = 0, refused = 0, converted = 0;
  for (size_t i = 0; i < mutations.size(); ++i) {
    const Bytes& m = mutations[i];
    SCOPED_TRACE("mutation " + std::to_string(i));
    {
      THeadlessForm1 form;
      try {
        ReadComponentStream(m, &form);
        ++read;
        // What was read can be written, and reads back to the same stream.
        Bytes written = WriteComponentStream(&form);
        THeadlessForm1 copy;
        ReadComponentStream(written, &copy);
        ASSERT_EQ(WriteComponentStream(&copy), written);
      } catch (const EReadError&) {
        ++refused;
        ASSERT_EQ(form.ComponentCount(), 0);
        ASSERT_TRUE(form.GL1 == nullptr && form.Camera1 == nullptr && form.Timer1 == nullptr);
        ASSERT_FALSE(form.ComponentState().Contains(csLoading));
      } catch (const std::exception& e) {
        FAIL() << "not a read error: " << e.what();
      }
    }
    try {
      std::string text = FormBinaryToText(m);
      Bytes again = FormTextToBinary(text);
      ASSERT_EQ(FormBinaryToText(again), text);
      ++converted;
    } catch (const EReadError&) {
    } catch (const std::exception& e) {
      FAIL() << "not a read error: " << e.what();
    }
  }
  // The set exercises both outcomes.
  EXPECT_GT(read, 100);
  EXPECT_GT(refused, 2000);
  EXPECT_GT(converted, 100);
}
