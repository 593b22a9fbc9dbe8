/*
 * Refuses content the game cannot play by throwing a ContentError at the source place of the
 * offending value. CheckGameRules sends each behaviour of a merged object to the checks its type
 * name selects, then checks the object's text and display once. CheckPlacement stands apart
 * because it also needs the instance's position and its level. Nothing is kept between calls, and
 * the first broken rule ends the check, so later ones go unreported.
 */
#include "tools/content/GameRules.h"

#include <box2d/b2_common.h>

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Content {

namespace {

constexpr float MetresPerPixel = 1.0f / 64.0f;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A missing "physics" is refused like a wrong one, but at the player behaviour, since it has no
// place of its own. The loop covers all behaviours, so a block is found before or after the
// player.
void CheckPlayer(const MergedObject& object, const BehaviourSource& player)
{
    const SourceParameter* physics = FindSourceParameter(object.parameters, "physics");
    if (physics == nullptr || (physics->text != "Box" && physics->text != "Circle")) {
        throw ContentError(physics != nullptr ? physics->place : player.place,
                           "a player (" + player.type + ") needs exactly one fixture: its \"physics\" must be "
                           "\"Box\" or \"Circle\"");
    }
    for (const BehaviourSource& behaviour : object.behaviours) {
        if (behaviour.type == "HayBehaviour") {
            throw ContentError(behaviour.place, "a player (" + player.type +
                                                    ") cannot also be a block: the block's polygon would be a "
                                                    "second fixture");
        }
    }
}

// "0,0.5,1" gives three values and an empty list none. Each piece must convert whole: " 0.5" with
// its space, or the empty piece in "0,,1", throws boost::bad_lexical_cast.
std::vector<float> Floats(const std::string& list)
{
    std::vector<float> values;
    std::istringstream pieces(list);
    for (std::string piece; std::getline(pieces, piece, ',');) {
        values.push_back(boost::lexical_cast<float>(piece));
    }
    return values;
}

void CheckBlock(const MergedObject& object, const BehaviourSource& block)
{
    // A missing list counts as empty. With one missing the lengths differ; with both missing they
    // agree at 0, and the block is refused further down for having no usable points.
    const SourceParameter* xs = FindBehaviourSetting(block, "x");
    const SourceParameter* ys = FindBehaviourSetting(block, "y");
    const std::vector<float> x = xs != nullptr ? Floats(xs->text) : std::vector<float>();
    const std::vector<float> y = ys != nullptr ? Floats(ys->text) : std::vector<float>();
    const SourcePlace place = xs != nullptr ? xs->place : (ys != nullptr ? ys->place : block.place);
    if (x.size() != y.size()) {
        throw ContentError(place, "the block's outline has " + std::to_string(x.size()) + " x values and " +
                                      std::to_string(y.size()) + " y values");
    }
    std::vector<b2Vec2> points;
    const float halfWidth = 0.5f * object.size.x;
    const float halfHeight = 0.5f * object.size.y;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Turns a fraction of the object's size into pixels from its centre: at a width of 64, an
        // x of 0 gives -32, 0.25 gives -16 and 1 gives 32.
        points.emplace_back((1.0f - x[i]) * -halfWidth + x[i] * halfWidth, (1.0f - y[i]) * -halfHeight + y[i] * halfHeight);
    }
    const int usable = UsableOutlinePoints(points);
    // The limit of 8 is held against the points as written, so nine points are refused even when
    // two coincide and eight are usable.
    if (points.size() > 8 || usable < 3) {
        throw ContentError(place, "the block's outline (\"x\", \"y\") has " + std::to_string(usable) +
                                      " usable points of " + std::to_string(points.size()) +
                                      "; a polygon needs 3 to 8 points that neither coincide nor lie in one line");
    }
}

void CheckBackground(const BehaviourSource& background)
{
    const SourceParameter* bobTime = FindBehaviourSetting(background, "bobTime");
    if (bobTime != nullptr && boost::lexical_cast<float>(bobTime->text) == 0.0f) {
        throw ContentError(bobTime->place, "a \"bobTime\" of 0 divides the bob by zero");
    }
}

// A missing setting skips the checks that need it. A class is checked with a null level, so
// whether "toClass" is placed is asked only for instances.
void CheckTransformer(const BehaviourSource& transformer, const LevelSource* level)
{
    const SourceParameter* from = FindBehaviourSetting(transformer, "fromClass");
    const SourceParameter* to = FindBehaviourSetting(transformer, "toClass");
    if (from != nullptr && to != nullptr && from->text == to->text) {
        throw ContentError(to->place, "the transformer's \"fromClass\" and \"toClass\" are both " +
                                          Quoted(to->text) + ": the player would replace itself");
    }
    if (level != nullptr && to != nullptr) {
        const bool placed = std::any_of(level->instances.begin(), level->instances.end(),
                                        [&](const InstanceSource& i) { return i.className == to->text; });
        if (!placed) {
            throw ContentError(to->place, "\"toClass\" is " + Quoted(to->text) + ", of which level " +
                                              Quoted(level->name) + " places no instance to put in the player's place");
        }
    }
}

void CheckEgg(const BehaviourSource& egg)
{
    const SourceParameter* height = FindBehaviourSetting(egg, "fatalFallHeight");
    // The negated comparison also refuses NaN, which is not above 0; a missing height is refused
    // at the egg itself.
    if (height == nullptr || !(boost::lexical_cast<float>(height->text) > 0.0f)) {
        throw ContentError(height != nullptr ? height->place : egg.place,
                           "an egg's \"fatalFallHeight\" must be above 0, or every landing kills it");
    }
}

void CheckText(const MergedObject& object)
{
    const SourceParameter* text = FindSourceParameter(object.parameters, "text");
    const SourceParameter* multiline = FindSourceParameter(object.parameters, "multiline");
    const bool wraps = multiline != nullptr && multiline->text == "1";
    if (text != nullptr && !wraps && text->text.find('\n') != std::string::npos) {
        throw ContentError(text->place, "a single-line text holds a line break; set \"multiline\" to wrap it");
    }
}

void CheckDisplay(const MergedObject& object)
{
    if ((object.kind == ComponentKind::Particles || object.kind == ComponentKind::Actlets) &&
        object.animationSet.empty()) {
        throw ContentError(object.place, std::string(object.kind == ComponentKind::Particles ? "a particle effect"
                                                                                             : "an actlet matrix") +
                                             " draws with its animation set's first texture and needs an "
                                             "\"animationSet\"");
    }
}

std::string PairText(const b2Vec2& pair)
{
    return "[" + FloatText(pair.x) + ", " + FloatText(pair.y) + "]";
}

bool Within(float value, float size)
{
    return value >= 0.0f && value <= size;
}

// What an instance on the layer is placed within: the layer's own size on
// an axis where it has one, the level's elsewhere.
b2Vec2 PlacementExtent(const LevelSource& level, const std::string& layerName)
{
    // The axes are chosen separately: in a level of [416, 320], a layer of size [832, 0] gives
    // [832, 320]. A layer name the level lacks acts like a layer without a size.
    const auto layer = std::find_if(level.layers.begin(), level.layers.end(),
                                    [&](const LayerSource& l) { return l.name == layerName; });
    const b2Vec2 own = layer != level.layers.end() ? layer->size : b2Vec2(0.0f, 0.0f);
    return b2Vec2(own.x > 0.0f ? own.x : level.size.x, own.y > 0.0f ? own.y : level.size.y);
}

// Twice the signed area of the triangle o, a, b: above 0 for a left turn at a, below 0 for a right
// turn, 0 for a straight line.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

} // namespace

// Welds close points, wraps the rest in a convex hull and measures it. The result counts the
// welded points, not the hull's corners: a square with a fifth point in its middle gives 5.
int UsableOutlinePoints(const std::vector<b2Vec2>& points)
{
    // With Box2D's usual b2_linearSlop of 0.005 metres, the weld distance is 0.5 * 0.005 * 64 =
    // 0.16 pixels.
    const float weld = 0.5f * b2_linearSlop / MetresPerPixel;
    std::vector<b2Vec2> kept;
    for (const b2Vec2& point : points) {
        // Only kept points are compared, so order matters: of points at x 0, 0.1 and 0.2 the
        // second is dropped, and the third stays, being 0.2 from the first.
        const bool unique = std::all_of(kept.begin(), kept.end(),
                                        [&](const b2Vec2& other) { return b2Distance(point, other) >= weld; });
        if (unique) {
            kept.push_back(point);
        }
    }
    if (kept.size() < 3) {
        return 0;
    }
    // The hull's doubled area by Andrew's monotone chain.
    std::vector<b2Vec2> sorted = kept;
    std::sort(sorted.begin(), sorted.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * sorted.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Lower side of the hull. Popping at 0 too drops points in the middle of a straight edge.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = sorted[i];
    }
    // Upper side, walked back from right to left; `lower` stops the popping before it eats into
    // the finished lower side.
    for (std::size_t i = sorted.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], sorted[i - 1]) <= 0.0f) {
            --k;
        }
        hull[k++] = sorted[i - 1];
    }
    // The walk ends on the first point again, so that repeat is cut. Three points in one line
    // leave 2 entries, which gives 0 below.
    hull.resize(k - 1);
    float area = 0.0f;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % hull.size()];
        // Shoelace sum in square metres, positive because the hull runs counter-clockwise. A
        // one-pixel square gives 1/4096, about 0.00024, well above the limit of about 0.0000012.
        area += 0.5f * (a.x * b.y - a.y * b.x) * MetresPerPixel * MetresPerPixel;
    }
    return hull.size() >= 3 && area > 10.0f * b2_epsilon ? static_cast<int>(kept.size()) : 0;
}

void CheckGameRules(const MergedObject& object, const LevelSource* level)
{
    for (const BehaviourSource& behaviour : object.behaviours) {
        // Separate ifs, not an else chain: an egg goes through CheckPlayer and then CheckEgg.
        if (behaviour.type == "BirdBehaviour" || behaviour.type == "EggBehaviour") {
            CheckPlayer(object, behaviour);
        }
        if (behaviour.type == "EggBehaviour") {
            CheckEgg(behaviour);
        }
        if (behaviour.type == "HayBehaviour") {
            CheckBlock(object, behaviour);
        }
        if (behaviour.type == "BackgroundBehaviour") {
            CheckBackground(behaviour);
        }
        if (behaviour.type == "TransformPlayerBehaviour") {
            CheckTransformer(behaviour, level);
        }
    }
    CheckText(object);
    CheckDisplay(object);
}

void CheckPlacement(const InstanceSource& instance, const MergedObject& object, const LevelSource& level)
{
    const bool drifts = std::any_of(object.behaviours.begin(), object.behaviours.end(),
                                    [](const BehaviourSource& b) { return b.type == "BackgroundBehaviour"; });
    const std::string& layerName = instance.layer.empty() ? level.defaultLayer : instance.layer;
    const b2Vec2 extent = PlacementExtent(level, layerName);
    const bool inside = (drifts || Within(instance.at.x, extent.x)) && Within(instance.at.y, extent.y);
    if (!inside) {
        // Affects only the wording; a layer as large as the level is reported as the level.
        const bool ownSize = extent.x != level.size.x || extent.y != level.size.y;
        throw ContentError(instance.atPlace,
                           "instance " + Quoted(instance.name) + " is placed at " + PairText(instance.at) +
                               ", outside its level, which reaches from [0, 0] to " +
                               (ownSize ? "the size of layer " + Quoted(layerName) + ", " + PairText(extent)
                                        : "its \"size\" " + PairText(level.size)));
    }
}

} // namespace Content
