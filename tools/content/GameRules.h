#pragma once

#include "tools/content/ContentSet.h"
#include "tools/content/MergedObject.h"

namespace Content {

// Refuses, at the line that gives the value, the data of a class or placed
// instance that the game cannot play:
// - a player (a bird or an egg) that does not get exactly one fixture: its
//   "physics" must be "Box" or "Circle", and it has no block behaviour, whose
//   polygon would be a second fixture (a transformer then fires twice);
// - a block outline ("x", "y") of other than 3 to 8 usable points: lists of
//   different lengths, points that coincide or lie in one line;
// - a background whose "bobTime" is 0 (its bob would divide by zero);
// - a transformer whose "fromClass" and "toClass" are the same class, or one
//   in a level that places no instance of its "toClass";
// - an egg whose "fatalFallHeight" is 0 or less (every landing would kill);
// - a line break in a single-line text;
// - a particle effect or actlet matrix without an animation set, whose first
//   texture it draws with.
// `level` is the level of a placed instance, null for a class.
void CheckGameRules(const MergedObject& object, const LevelSource* level);

// Refuses, at its "at", a placed instance whose centre lies outside its
// level: from [0, 0] to the level's "size", edges included; on an axis where
// the instance's layer has a "size" of its own, to the layer's size. A
// background drifter's x wraps around a band of its own wider than the
// window, so only its y is held to the level.
void CheckPlacement(const InstanceSource& instance, const MergedObject& object, const LevelSource& level);

// The number of points of a block outline that the physics library can make
// a polygon of: the points left once points closer than its weld distance
// are merged, or 0 when they make no polygon (fewer than three, all in one
// line, or a hull of almost no area). Points are in pixels.
int UsableOutlinePoints(const std::vector<b2Vec2>& points);

} // namespace Content
