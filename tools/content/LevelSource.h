#pragma once

#include "tools/content/BackdropSource.h"
#include "tools/content/ObjectSource.h"
#include "tools/datawriter/StaticPhysicsWriter.h"

#include <box2d/b2_math.h>

#include <map>
#include <string>
#include <vector>

namespace Content {

// A layer of a level:
//   [[layer]]  name = "main"  parallax = [1, 1]  size = [0, 0]  viewSize = [0, 0]
//   clipped = false  disabled = false  visible = true  usesViewSize = false  alpha = 1.0
//   default = true     the layer of the instances and tile sets that name none
//                      (without it, the first layer is)
struct LayerSource {
    std::string name;
    SourcePlace place;
    b2Vec2 parallax{1.0f, 1.0f};
    b2Vec2 size{0.0f, 0.0f};
    b2Vec2 viewSize{0.0f, 0.0f};
    bool clipped = false;
    bool disabled = false;
    bool visible = true;
    bool usesViewSize = false;
    float alpha = 1.0f;
    bool isDefault = false;
};

// An instance placed in a level: the class it is made from, its layer, its
// centre and what it changes of the class's data.
//   [[instance]]
//   name = "bird"   class = "Bird"   layer = "main" (default: the level's default layer)
//   at = [40, 60]                      the centre, in pixels
//   grid = [25, 20]   step = [16, 16]  places columns x rows copies, named
//                                      name_0, name_1, ... column by column
//   the object keys of ObjectSource, and
//   [instance.behaviours.<name>]       parameters for the class's behaviour of that name
struct InstanceSource {
    std::string name;
    SourcePlace place;
    std::string className;
    SourcePlace classPlace;
    std::string layer;
    SourcePlace layerPlace;
    b2Vec2 at{0.0f, 0.0f};
    SourcePlace atPlace;
    ObjectSource object;
};

// A level of content/levels/, named by its file:
//   size = [416, 320]   prettyName = "..."   music = "..."   nextLevel = "..."
// then its [[layer]]s, its [backdrop], its [[chain]]s and its [[instance]]s.
struct LevelSource {
    std::string name;
    SourcePlace place;
    b2Vec2 size{0.0f, 0.0f};
    SourceParameters parameters;
    std::vector<LayerSource> layers;
    // The layer of what names none.
    std::string defaultLayer;
    BackdropSource backdrop;
    std::vector<DataWriter::StaticPhysicsChain> chains;
    std::vector<InstanceSource> instances;
};

// Reads the level; the classes are those of content/classes/, by name, which
// the instances' behaviour parameters are checked against.
LevelSource ReadLevelSource(const SourceFile& file, const std::string& name,
                            const std::map<std::string, ClassSource>& classes);

} // namespace Content
