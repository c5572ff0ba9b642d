// libFuzzer entry: any bytes as a report template. A broken promise aborts,
// so the fuzzer keeps the input; crashes, hangs and leaks it finds itself.
#include "TemplateInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString broken =
        TemplateInput::exercise(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
