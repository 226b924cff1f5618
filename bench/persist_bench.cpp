// Reading and writing the demo form's definition (1066 bytes), per operation
// and in MB/s: the binary reader building the form's three components, the
// writer, and the text conversions both ways. The form is not a top-level
// window here, so no window or GL context is made and no display is needed:
// the figures are the stream work, not window creation.
#include <benchmark/benchmark.h>

#include "demo/main_form.h"
#include "framework/streams/binary_reader.h"
#include "framework/streams/binary_writer.h"
#include "framework/streams/resources.h"
#include "framework/streams/text_form.h"

namespace {

class THeadlessForm1 : public TForm1 {
 public:
  THeadlessForm1() : TForm1(nullptr) {}

 protected:
  bool IsTopLevel() const override { return false; }
};

std::span<const uint8_t> Definition() { return *FindResource("TFORM1"); }

// A new form, read from the definition, freed: what creating the form costs
// apart from its windows.
void BM_ReadDemoDefinition(benchmark::State& state) {
  auto data = Definition();
  for (auto _ : state) {
    THeadlessForm1 form;
    ReadComponentStream(data, &form);
    benchmark::DoNotOptimize(form.GL1);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_ReadDemoDefinition);

void BM_WriteDemoDefinition(benchmark::State& state) {
  THeadlessForm1 form;
  ReadComponentStream(Definition(), &form);
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = WriteComponentStream(&form);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_WriteDemoDefinition);

void BM_DemoBinaryToText(benchmark::State& state) {
  auto data = Definition();
  for (auto _ : state) {
    std::string text = FormBinaryToText(data);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_DemoBinaryToText);

void BM_DemoTextToBinary(benchmark::State& state) {
  std::string text = FormBinaryToText(Definition());
  for (auto _ : state) {
    std::vector<uint8_t> bytes = FormTextToBinary(text);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DemoTextToBinary);

}  // namespace
