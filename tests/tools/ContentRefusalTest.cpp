// What the content tool refuses: each case changes one file of the small
// source set so that the game could not play it, and expects the file and
// line of the fault and the gist of the message.
#include "tools/ContentTestSources.h"
#include "tools/content/ContentCompiler.h"
#include "tools/content/ContentError.h"
#include "tools/content/ContentSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fields are borrowed pointers, so whatever they point at must outlive the table. String
// literals do, and so do the file's constant strings, whose c_str() is stored here and which are
// never changed.
struct Case {
    const char* name;
    // The file replaced, under content/, and its new text.
    const char* file;
    // This is the whole new content, not a patch, so the line in "place" is counted from the start
    // of this text. It may be empty: the case without a key colour writes an empty
    // key-colours.toml.
    const char* text;
    // "content/<file>:<line>" of the fault.
    const char* place;
    // A piece of the message.
    const char* says;
};

// The small set's Block.toml, with its outline lists in place of LISTS.
std::string Block(const std::string& lists)
{
    return "size = [32, 16]\n"
           "\n"
           "[parameters]\n"
           "physics = \"Polygon\"\n"
           "physicsType = \"Dynamic\"\n"
           "\n"
           "[[behaviour]]\n"
           "type = \"HayBehaviour\"\n" +
           lists;
}

// Two points make only a segment, and the message is expected to count none of them as usable.
const std::string TwoPoints = Block("x = [0, 1]\ny = [0, 0]\n");
// One point above the limit of 8. The expected piece of message starts at "of 9", so the test does
// not fix how many of the nine count as usable.
const std::string NinePoints = Block("x = [0, 1, 1, 0, 0.5, 0.2, 0.8, 0.1, 0.9]\ny = [0, 0, 1, 1, 1, 0.5, 0.5, 0.2, 0.2]\n");
// The points (0, 0), (0.5, 0.5) and (1, 1) are enough in number and all distinct, so only their
// lying on one diagonal can be the reason for the refusal.
const std::string InALine = Block("x = [0, 0.5, 1]\ny = [0, 0.5, 1]\n");
// These three points are distinct and not in one line, but the triangle is only 0.0125 wide and
// 0.00125 high in the units of the lists. It covers the check for size, which the straight line
// above does not reach.
const std::string NoArea = Block("x = [0.5, 0.5125, 0.50625]\ny = [0.5, 0.5, 0.50125]\n");
// Pairing the lists gives (0, 0) twice and (1, 1) twice: four points by count, but only two
// different ones.
const std::string SamePoints = Block("x = [0, 0, 1, 1]\ny = [0, 0, 1, 1]\n");
// Four x values against three y values leave the last x without a partner.
const std::string Uneven = Block("x = [0, 1, 1, 0]\ny = [0, 0, 1]\n");
// Here the lists are strings of numbers parted by commas. The x list has a space after its first
// comma, so its second piece is " 1", and the message must quote it with that space.
const std::string BlankList = Block("x = \"0, 1,1,0\"\ny = \"0,0,1,1\"\n");
// The doubled comma makes an empty third piece. It also gives x five pieces against four in y, so
// the case also fixes that the bad piece is reported and not the difference in length.
const std::string EmptyPiece = Block("x = \"0,1,,1,0\"\ny = \"0,0,1,1\"\n");

std::string Level(const std::string& extra)
{
    return "size = [320, 240]\n"
           "\n"
           "[[layer]]\n"
           "name = \"main\"\n"
           "\n"
           "[[instance]]\n"
           "name = \"camera\"\n"
           "class = \"Camera\"\n"
           "at = [160, 120]\n" +
           extra;
}

// The two equal points are neighbours, which would give a segment of no length between them.
const std::string RepeatedPoint = Level("[[chain]]\npoints = [[0, 32], [100, 32], [100, 32], [320, 32]]\n");
const std::string OnePoint = Level("[[chain]]\npoints = [[0, 32]]\n");
const std::string TwoPointLoop = Level("[[chain]]\nloop = true\npoints = [[0, 32], [100, 32]]\n");
// The last point equals the first. With "loop = true" the closing segment is implied, so writing
// it out repeats a corner.
const std::string ClosedByHand = Level("[[chain]]\nloop = true\npoints = [[0, 0], [9, 0], [9, 9], [0, 0]]\n");
// The first segment, from [0, 32] to [50, 40], is sloped and acceptable. Only the second keeps x
// at 50, and the message must name that one.
const std::string VerticalPlank = Level("[[chain]]\nkind = \"oneway\"\npoints = [[0, 32], [50, 40], [50, 80]]\n");
// Only the y of the first point, 32.5, has a fraction.
const std::string FractionalPoint = Level("[[chain]]\npoints = [[0, 32.5], [50, 32]]\n");
const std::string GhostClass = Level("[[instance]]\nname = \"ghost\"\nclass = \"Ghost\"\nat = [0, 0]\n");
const std::string NoSuchLayer = Level("[[instance]]\nname = \"bird\"\nclass = \"Bird\"\nlayer = \"front\"\nat = [0, 0]\n");
const std::string TwoCameras = Level("[[instance]]\nname = \"camera\"\nclass = \"Camera\"\nat = [0, 0]\n");
const std::string NoSuchBehaviour =
    Level("[[instance]]\nname = \"bird\"\nclass = \"Bird\"\nat = [0, 0]\n[instance.behaviours.walk]\nmaxMoveSpeed = 1.0\n");
const std::string NoSuchMagic = Level("[[instance]]\nname = \"ring\"\nclass = \"Ring\"\nat = [0, 0]\n"
                                      "[instance.behaviours.TransformPlayerBehaviour]\nmagic = \"nobody\"\n");
const std::string NoEggHere = Level("[[instance]]\nname = \"nest\"\nclass = \"Nest\"\nat = [0, 0]\n");
// Only the x is a string, and the y beside it is a proper number. The message has to point at the
// element and not just at the pair.
const std::string TextInAPair = Level("[[instance]]\nname = \"far\"\nclass = \"Block\"\nat = [\"260\", 36]\n");
const std::string FlagInAPoint = Level("[[chain]]\npoints = [[0, 32], [100, true]]\n");
const std::string FarRight = Level("[[instance]]\nname = \"far\"\nclass = \"Block\"\nat = [9000, 48]\n");
const std::string BelowTheFloor = Level("[[instance]]\nname = \"deep\"\nclass = \"Block\"\nat = [100, -1]\n");
// The first copy is at y 200 and within the level's height of 240, and so is the second at 230.
// The third is at 200 + 2 * 30 = 260. Copies are numbered from 0, so the message names it "row_2".
const std::string GridPastTheTop =
    Level("[[instance]]\nname = \"row\"\nclass = \"Block\"\nat = [10, 200]\ngrid = [1, 3]\nstep = [0, 30]\n");
// A layer of its own width, 1000 pixels, beside the level's 320.
const std::string WideLayer = "size = [320, 240]\n\n[[layer]]\nname = \"main\"\n\n[[layer]]\nname = \"wide\"\n"
                              "size = [1000, 0]\n\n[[instance]]\nname = \"camera\"\nclass = \"Camera\"\n"
                              "at = [160, 120]\n";
// An x of 1100 lies beyond both widths. The message must give the layer's 1000 as the limit, not
// the level's 320.
const std::string PastTheWideLayer =
    WideLayer + "\n[[instance]]\nname = \"far\"\nclass = \"Block\"\nlayer = \"wide\"\nat = [1100, 40]\n";
// An x of 900 is allowed here only because of the layer's width, so the y of 250, above 240, is
// the one thing wrong.
const std::string AboveTheWideLayer =
    WideLayer + "\n[[instance]]\nname = \"high\"\nclass = \"Block\"\nlayer = \"wide\"\nat = [900, 250]\n";
// The freedom of a drifter holds for x alone. Its x of 100 is inside the level, and its y of 300
// is above 240.
const std::string DrifterAbove = Level("[[instance]]\nname = \"cloud\"\nclass = \"Drifter\"\nat = [100, 300]\n");
const std::string WrongTexture = Level("[backdrop]\ntextures = [\"floor\"]\n\n[[backdrop.tiles]]\n"
                                       "texture = \"spot\"\nrects = [[0, 0, 8, 8]]\n");

std::string Sign(const std::string& parameters)
{
    return "kind = \"text\"\n"
           "size = [100, 12]\n"
           "\n"
           "[parameters]\n" +
           parameters;
}

const std::string NotInFont = Sign("text = \"Caf\u00e9\"\n");
// A plain ASCII character can be missing from the font too, so a test for ASCII alone would not be
// enough.
const std::string Tilde = Sign("text = \"a~b\"\n");
const std::string LineBreak = Sign("text = \"a\\nb\"\n");
const std::string NoSuchFont = Sign("fontFace = \"Comic\"\n");
// The size is within reason but not whole; the case expects a refusal, not rounding.
const std::string FractionalSize = Sign("fontSize = 9.5\n");
// The first two channels are in range and the third is 300, so the message must single out channel
// 3.
const std::string BadChannel = Sign("colour = [10, 20, 300]\n");

// A bird that keeps the behaviour the small level's bird changes.
std::string Bird(const std::string& head)
{
    // The head comes first so that its lines keep their own numbers, counted from 1. It must end
    // in a line break, or the blank line before the behaviour is lost.
    return head + "\n[[behaviour]]\ntype = \"BirdBehaviour\"\n";
}

const std::string MissingAnimation =
    Bird("animationSet = \"spot\"\n\n[parameters]\ndefaultAnimation = \"fly\"\nphysics = \"Box\"\n");
const std::string NoAnimationSet = Bird("[parameters]\ndefaultAnimation = \"still\"\nphysics = \"Box\"\n");
const std::string MissingAnimationSet = Bird("animationSet = \"spots\"\n\n[parameters]\nphysics = \"Box\"\n");

std::string LevelWith(const std::string& parameter)
{
    return "size = [320, 240]\n" + parameter + "\n[[layer]]\nname = \"main\"\n";
}

const std::string NoSuchNextLevel = LevelWith("nextLevel = \"two\"\n");
const std::string NoSuchMusic = LevelWith("music = \"silence\"\n");

const char* const Drifter = "kind = \"none\"\n\n[[behaviour]]\ntype = \"BackgroundBehaviour\"\n";

const std::vector<Case>& Cases()
{
    // Built on the first call, which comes from a test body, so the strings above are already
    // constructed when their c_str() is taken. Each place must be followed in the message by a
    // colon and a space, which the test adds itself.
    static const std::vector<Case> cases = {
        // Block outlines the physics library cannot make a polygon of.
        {"an outline of two points", "classes/Block.toml", TwoPoints.c_str(), "content/classes/Block.toml:9",
         "has 0 usable points of 2"},
        {"an outline of nine points", "classes/Block.toml", NinePoints.c_str(), "content/classes/Block.toml:9",
         "of 9; a polygon needs 3 to 8 points"},
        {"an outline whose points lie in one line", "classes/Block.toml", InALine.c_str(),
         "content/classes/Block.toml:9", "has 0 usable points of 3"},
        {"an outline of almost no area", "classes/Block.toml", NoArea.c_str(), "content/classes/Block.toml:9",
         "has 0 usable points of 3"},
        {"an outline whose points coincide in pairs", "classes/Block.toml", SamePoints.c_str(),
         "content/classes/Block.toml:9", "has 0 usable points of 4"},
        {"outline lists of different lengths", "classes/Block.toml", Uneven.c_str(), "content/classes/Block.toml:9",
         "4 x values and 3 y values"},
        {"a list with a blank", "classes/Block.toml", BlankList.c_str(), "content/classes/Block.toml:9",
         "a blank or a piece that is not a number: \" 1\""},
        {"a list with an empty piece", "classes/Block.toml", EmptyPiece.c_str(), "content/classes/Block.toml:9",
         "a blank or a piece that is not a number: \"\""},
        // Chains the physics library cannot take.
        {"a chain that repeats a point", "levels/one.toml", RepeatedPoint.c_str(), "content/levels/one.toml:11",
         "repeats the point [100, 32]"},
        {"a solid chain of one point", "levels/one.toml", OnePoint.c_str(), "content/levels/one.toml:11",
         "needs at least 2 points"},
        {"a loop of two points", "levels/one.toml", TwoPointLoop.c_str(), "content/levels/one.toml:12",
         "a loop needs at least 3 points"},
        {"a loop closed by hand", "levels/one.toml", ClosedByHand.c_str(), "content/levels/one.toml:12",
         "a loop closes itself"},
        {"a vertical one-way segment", "levels/one.toml", VerticalPlank.c_str(), "content/levels/one.toml:12",
         "from [50, 40] to [50, 80] is vertical"},
        {"a chain point between pixels", "levels/one.toml", FractionalPoint.c_str(), "content/levels/one.toml:11",
         "must be whole pixels"},
        // The behaviours' values that break the game.
        {"a zero bobTime", "classes/Sign.toml",
         "kind = \"text\"\n\n[[behaviour]]\ntype = \"BackgroundBehaviour\"\nbobTime = 0.0\n",
         "content/classes/Sign.toml:5", "\"bobTime\" of 0"},
        {"a transformer into its own class", "classes/Nest.toml",
         "[parameters]\nphysics = \"Box\"\n\n[[behaviour]]\ntype = \"TransformPlayerBehaviour\"\n"
         "fromClass = \"Bird\"\ntoClass = \"Bird\"\n",
         "content/classes/Nest.toml:7", "both \"Bird\""},
        {"a fatal fall height of 0", "classes/Egg.toml",
         "[parameters]\nphysics = \"Circle\"\n\n[[behaviour]]\ntype = \"EggBehaviour\"\nfatalFallHeight = 0\n",
         "content/classes/Egg.toml:6", "\"fatalFallHeight\" must be above 0"},
        {"a negative fatal fall height", "classes/Egg.toml",
         "[parameters]\nphysics = \"Circle\"\n\n[[behaviour]]\ntype = \"EggBehaviour\"\nfatalFallHeight = -5.0\n",
         "content/classes/Egg.toml:6", "\"fatalFallHeight\" must be above 0"},
        {"no fatal fall height at all", "classes/Egg.toml",
         "[parameters]\nphysics = \"Circle\"\n\n[[behaviour]]\ntype = \"EggBehaviour\"\n",
         "content/classes/Egg.toml:5", "\"fatalFallHeight\" must be above 0"},
        // Players with other than one fixture.
        {"a player that is also a block", "classes/Bird.toml",
         "[parameters]\nphysics = \"Box\"\n\n[[behaviour]]\ntype = \"BirdBehaviour\"\n\n[[behaviour]]\n"
         "type = \"HayBehaviour\"\nx = [0, 1, 0]\ny = [0, 0, 1]\n",
         "content/classes/Bird.toml:8", "second fixture"},
        {"a player without a fixture of its own", "classes/Bird.toml",
         "[parameters]\nphysics = \"Polygon\"\n\n[[behaviour]]\ntype = \"BirdBehaviour\"\n",
         "content/classes/Bird.toml:2", "needs exactly one fixture"},
        {"a player without physics", "classes/Egg.toml",
         "[[behaviour]]\ntype = \"EggBehaviour\"\nfatalFallHeight = 10.0\n", "content/classes/Egg.toml:2",
         "needs exactly one fixture"},
        // Texts the font cannot draw.
        {"a text with a letter the font lacks", "classes/Sign.toml", NotInFont.c_str(),
         "content/classes/Sign.toml:5", "a character the font lacks"},
        {"a text with a tilde", "classes/Sign.toml", Tilde.c_str(), "content/classes/Sign.toml:5",
         "a character the font lacks: \"~\""},
        {"a line break in a single-line text", "classes/Sign.toml", LineBreak.c_str(),
         "content/classes/Sign.toml:5", "set \"multiline\""},
        {"a level name with a tab", "levels/one.toml", "size = [320, 240]\nprettyName = \"One\\tTwo\"\n",
         "content/levels/one.toml:2", "a character the font lacks"},
        {"a font the tool does not copy", "classes/Sign.toml", NoSuchFont.c_str(),
         "content/classes/Sign.toml:5", "names font \"Comic\""},
        // Textures that are not a power of two.
        {"pixel art three texels wide", "textures/spot.toml",
         "palette = { \"o\" = \"#ff8000\" }\ngrid = \"\"\"\nooo\nooo\n\"\"\"\n", "content/textures/spot.toml:2",
         "3 x 2; its width and height must be powers of two"},
        {"a pattern 100 texels wide", "textures/floor.toml",
         "pattern = \"solid\"\ncolours = [\"#000000\"]\nwidth = 100\nheight = 8\n", "content/textures/floor.toml:3",
         "100 x 8"},
        {"pixel art rows of different lengths", "textures/spot.toml",
         "palette = { \"o\" = \"#ff8000\" }\ngrid = \"\"\"\noooo\nooo\n\"\"\"\n", "content/textures/spot.toml:2",
         "row 2 of a \"grid\" is 3 long"},
        // Dangling references.
        {"a transformer into a class that does not exist", "classes/Nest.toml",
         "[[behaviour]]\ntype = \"TransformPlayerBehaviour\"\nfromClass = \"Bird\"\ntoClass = \"Ghost\"\n",
         "content/classes/Nest.toml:4", "names class \"Ghost\""},
        {"an instance of a class that does not exist", "levels/one.toml", GhostClass.c_str(),
         "content/levels/one.toml:12", "class \"Ghost\", which content/classes/ lacks"},
        {"an instance on a layer that does not exist", "levels/one.toml", NoSuchLayer.c_str(),
         "content/levels/one.toml:13", "names layer \"front\""},
        {"a text to fade that the level does not place", "levels/one.toml", NoSuchMagic.c_str(),
         "content/levels/one.toml:15", "names instance \"nobody\""},
        {"a nest in a level without an egg to lay", "levels/one.toml", NoEggHere.c_str(),
         "content/classes/Nest.toml:11", "places no instance to put in the player's place"},
        {"an animation the set lacks", "classes/Bird.toml", MissingAnimation.c_str(), "content/classes/Bird.toml:4",
         "names animation \"fly\", which animation set \"spot\" lacks"},
        {"an animation without an animation set", "classes/Bird.toml", NoAnimationSet.c_str(),
         "content/classes/Bird.toml:2", "has no \"animationSet\""},
        {"an animation set that does not exist", "classes/Bird.toml", MissingAnimationSet.c_str(),
         "content/classes/Bird.toml:1", "names animation set \"spots\""},
        {"a next level that does not exist", "levels/one.toml", NoSuchNextLevel.c_str(),
         "content/levels/one.toml:2", "names level \"two\""},
        {"music that does not exist", "levels/one.toml", NoSuchMusic.c_str(),
         "content/levels/one.toml:2", "names music \"silence\""},
        {"a start level that does not exist", "project.toml", "startLevel = \"zero\"\n", "content/project.toml:1",
         "names level \"zero\""},
        // Values wrong in one part, and instances placed outside their level.
        {"a pair holding a string", "levels/one.toml", TextInAPair.c_str(), "content/levels/one.toml:13",
         "the x (first element) of \"at\" must be a number, not the string \"260\""},
        {"a chain point holding a flag", "levels/one.toml", FlagInAPoint.c_str(), "content/levels/one.toml:11",
         "the y (second element) of point 2 of \"points\" must be a number, not true"},
        {"a colour channel out of range", "classes/Sign.toml", BadChannel.c_str(),
         "content/classes/Sign.toml:5", "channel 3 (b) of parameter \"colour\""},
        {"an instance far right of its level", "levels/one.toml", FarRight.c_str(), "content/levels/one.toml:13",
         "instance \"far\" is placed at [9000, 48], outside its level, which reaches from [0, 0] to its "
         "\"size\" [320, 240]"},
        {"an instance below its level", "levels/one.toml", BelowTheFloor.c_str(), "content/levels/one.toml:13",
         "instance \"deep\" is placed at [100, -1], outside its level"},
        {"a grid whose last row is above its level", "levels/one.toml", GridPastTheTop.c_str(),
         "content/levels/one.toml:13", "instance \"row_2\" is placed at [10, 260]"},
        {"an instance beyond its layer's own width", "levels/one.toml", PastTheWideLayer.c_str(),
         "content/levels/one.toml:19", "to the size of layer \"wide\", [1000, 240]"},
        {"an instance above the level on a layer of its own width", "levels/one.toml", AboveTheWideLayer.c_str(),
         "content/levels/one.toml:19", "instance \"high\" is placed at [900, 250]"},
        {"a drifter above its level", "levels/one.toml", DrifterAbove.c_str(), "content/levels/one.toml:13",
         "instance \"cloud\" is placed at [100, 300], outside its level"},
        {"a tile set of a texture the backdrop lacks", "levels/one.toml", WrongTexture.c_str(),
         "content/levels/one.toml:14", "not among the backdrop's textures"},
        {"a sprite texture without a key colour", "key-colours.toml", "", "content/anims/spot.toml:1",
         "texture \"spot\" of animation set \"spot\" has no key colour"},
        {"a key colour the texture lacks", "key-colours.toml", "spot = \"#00ff00\"\n", "content/key-colours.toml:1",
         "does not hold its key colour #00ff00"},
        // What the tool itself cannot read.
        {"a misspelt parameter", "classes/Egg.toml", "[parameters]\nphysicsDensty = 1.0\n",
         "content/classes/Egg.toml:2", "unknown parameter \"physicsDensty\""},
        {"a whole number given as a fraction", "classes/Sign.toml", FractionalSize.c_str(),
         "content/classes/Sign.toml:5", "\"fontSize\" must be a whole number"},
        {"a second instance of one name", "levels/one.toml", TwoCameras.c_str(), "content/levels/one.toml:11",
         "a second instance named \"camera\""},
        {"parameters for a behaviour the class lacks", "levels/one.toml", NoSuchBehaviour.c_str(),
         "content/levels/one.toml:14", "no behaviour named \"walk\""},
        {"a file that is not TOML", "classes/Sign.toml", "kind = \"text\"\nsize = [100, 12\n",
         "content/classes/Sign.toml:2", "not valid TOML"},
    };
    return cases;
}

// Gives the message of the first fault, or a fixed marker when there is none. Only ContentError
// counts as a refusal: an exception of another type leaves this function and makes the test fail.
std::string Refusal(const ContentTest::SourceFolder& folder)
{
    try {
        // Loading and compiling share one try block, so a case does not say which of the two steps
        // has to find its fault. The compiled result is dropped.
        Content::Compile(Content::LoadContent(folder.GetContent()));
    } catch (const Content::ContentError& error) {
        // The return value is a std::string, so the text is copied before the exception object
        // goes away.
        return error.what();
    }
    // No expected place starts like this, so a case that is wrongly accepted fails the comparison
    // and prints this marker.
    return "(accepted)";
}

// The baseline for the other cases: if the unchanged set were refused, a refusal there would not
// prove that the changed file caused it.
TEST(ContentRefusal, TheSmallSetIsAccepted)
{
    const ContentTest::SourceFolder folder;
    EXPECT_EQ(Refusal(folder), "(accepted)");
}

// Every placed instance's centre is within its level, edges included (or
// within its layer's own size), but a background drifter's x wraps around
// its own band: it may start beside the level and drift in.
TEST(ContentRefusal, InstancesOnTheLevelsEdgesAndDriftersBesideItAreAccepted)
{
    const ContentTest::SourceFolder folder;
    // Must be there before Refusal() runs, since the level written next places two instances of
    // this class.
    folder.Write("classes/Drifter.toml", Drifter);
    // The blocks sit exactly on two opposite corners, [0, 0] and [320, 240], so a limit that
    // excluded its edge would fail here. The drifters have x values of -150 and 600, both outside
    // 0 to 320, with y values inside the height.
    folder.Write("levels/one.toml", ContentTest::SmallSet().at("levels/one.toml") +
                                        "\n[[instance]]\nname = \"low\"\nclass = \"Block\"\nat = [0, 0]\n"
                                        "\n[[instance]]\nname = \"high\"\nclass = \"Block\"\nat = [320, 240]\n"
                                        "\n[[instance]]\nname = \"left\"\nclass = \"Drifter\"\nat = [-150, 100]\n"
                                        "\n[[instance]]\nname = \"right\"\nclass = \"Drifter\"\nat = [600, 240]\n");
    EXPECT_EQ(Refusal(folder), "(accepted)");
    // Replaces the level in the same folder for a second run. The block is at the upper corner of
    // the wide layer, x 1000 and y 240, far beyond the level's own width of 320.
    folder.Write("levels/one.toml", WideLayer + "\n[[instance]]\nname = \"far\"\nclass = \"Block\"\n"
                                                "layer = \"wide\"\nat = [1000, 240]\n");
    EXPECT_EQ(Refusal(folder), "(accepted)") << "the layer's own width";
}

TEST(ContentRefusal, WhatTheGameCannotPlayIsRefusedWithItsFileAndLine)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a file broken by one case cannot cause the refusal
        // seen in the next.
        const ContentTest::SourceFolder folder;
        // Written before the two helper classes below, which would overwrite a case that replaced
        // Ring.toml or Drifter.toml. No case in the table does.
        folder.Write(c.file, c.text);
        // The ring of the magic case and the drifter are added beside the small set's classes.
        folder.Write("classes/Ring.toml", "[[behaviour]]\ntype = \"TransformPlayerBehaviour\"\n");
        folder.Write("classes/Drifter.toml", Drifter);
        const std::string refusal = Refusal(folder);
        EXPECT_EQ(refusal.substr(0, std::string(c.place).size() + 2), std::string(c.place) + ": ") << refusal;
        EXPECT_NE(refusal.find(c.says), std::string::npos) << refusal;
    }
}

}  // namespace
