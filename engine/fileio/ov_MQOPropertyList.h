#pragma once

#include <string>

#include "model/ov_TreeBaseObject.h"

// Payload of one node of the MQO reader's chunk tree: the chunk's name and
// its argument (quotes removed), both as the file's bytes.
class _ov_MQOPropertyList : public ov_TreeBaseObject {
  public:
    _ov_MQOPropertyList(const std::string& chunkName, const std::string& chunkArgument)
        : name(chunkName), argument(chunkArgument) {}

    const std::string& getName() const { return name; }
    const std::string& getArgument() const { return argument; }

  private:
    std::string name;
    std::string argument;
};
