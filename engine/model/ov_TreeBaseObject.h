#pragma once

// Polymorphic base of every payload a tree node carries. A node that owns its
// payload deletes it through this base.
class ov_TreeBaseObject {
  public:
    ov_TreeBaseObject() = default;
    virtual ~ov_TreeBaseObject() = default;
};
