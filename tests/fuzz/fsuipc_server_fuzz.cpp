// Any bytes as a client's request block, as our FSUIPC-protocol peer walks it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FsuipcServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static km::fsuipc::TFsuipcServer server;
    std::vector<std::uint8_t> block(data, data + size); // exactly the input: reads past it are caught
    server.Process(block.data(), block.size());
    return 0;
}
