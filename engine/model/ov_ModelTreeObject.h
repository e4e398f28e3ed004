#pragma once

#include "model/ov_Tree.h"
#include "model/ov_TreeBaseObject.h"

class ov_Model;

// Payload of a model's node in the global model tree: the model it stands
// for (borrowed). When the node is deleted by the tree itself (a subtree
// deletion, clear), the model is told, so it never keeps a stale node.
class ov_ModelTreeObject : public ov_TreeBaseObject {
  public:
    ov_ModelTreeObject() = default;
    explicit ov_ModelTreeObject(ov_Model* m) : model(m) {}
    ~ov_ModelTreeObject() override;

    ov_ModelTreeObject(const ov_ModelTreeObject&) = delete;
    ov_ModelTreeObject& operator=(const ov_ModelTreeObject&) = delete;

    ov_Model* getModel() const { return model; }
    void setModel(ov_Model* m) { model = m; }

  private:
    ov_Model* model = nullptr;
};

// The one program-wide model tree, root "modelTree". Built on first use and
// at the latest by the first model's constructor, so that it outlives every
// model, including models defined at namespace scope.
ov_Tree& ov_GetModelTree();
