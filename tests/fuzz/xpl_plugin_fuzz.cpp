// Any bytes as requests in the exchange block, as the X-Plane plug-in reads them: consecutive blocks
// of 1312 bytes served one after the other (Answered forced to 0), against a small dataref table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fakes/TableDataAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km::xpl;
    km::fakes::TableDataAccess xplane;
    xplane.Table.Load("a int rw 1\nb float rw 2\nc double ro 3\nd intarray rw 1 2\ne floatarray rw 3 4\n"
                      "f data rw text\n");
    TXplServer server(xplane, 1);
    TXplExchange block;
    for (std::size_t used = 0; used < size;) {
        std::memset(&block, 0, sizeof block);
        const std::size_t n = std::min<std::size_t>(size - used, sizeof block);
        std::memcpy(&block, data + used, n);
        used += n;
        block.Answered = 0;
        server.Serve(block);
        server.Serve(block); // answered: nothing more happens
    }
    return 0;
}
