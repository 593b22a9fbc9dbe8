/*
 * Builds the Markdown text by sending headings and tables, section by section, through one Writer.
 * Most rows come straight from the key lists and parameter specs, so a key added there shows up
 * here by itself; the headings, notes and capitalised rows are written by hand and have to be kept
 * in step. KeyReference calls the section functions in the order in which the document reads. It
 * takes no input, so equal lists give equal text.
 */
#include "tools/content/KeyReference.h"

#include "tools/content/FontFiles.h"
#include "tools/content/ParameterSchema.h"
#include "tools/content/SourceKeys.h"

#include <cctype>
#include <sstream>

namespace Content {

namespace {

// Ends in a single line break; the first heading's leading one makes the blank line between them.
const char* const Introduction =
    "# The keys of the source files\n"
    "\n"
    "Every key that the content tool reads, by kind of file and table; the tool\n"
    "refuses any other key at its line. This file is written by the tool from the\n"
    "lists it checks the sources against, and a test fails when the two differ;\n"
    "after changing the tool, write it again with\n"
    "\n"
    "    build/torv_contenttool --keys > content/KEYS.md\n"
    "\n"
    "A name is a file's name without `.toml` (`class = \"Bird\"` names\n"
    "`classes/Bird.toml`); an animation is named within the object's own animation\n"
    "set, an instance within its level. `[x, y]` and `[w, h]` are arrays of two\n"
    "numbers; pixels count from the level's bottom-left corner, y up. A key without\n"
    "a default is left out to leave the thing out, unless it is required.\n";

// A table cell: a "|" would end the cell.
std::string Cell(std::string_view text)
{
    std::string cell;
    for (const char c : text) {
        // Turns "a|b" into "a\|b", which Markdown shows as a plain bar.
        if (c == '|') {
            cell += '\\';
        }
        cell += c;
    }
    return cell;
}

// Gathers the text in a stream. Head and Keys start a table; Rows and Parameters only add to the
// one that is open, so several lists can share a table as long as no Heading comes between them.
// After a Heading, a Head or Keys call has to come before the next row.
class Writer {
public:
    void Heading(int level, const std::string& title, const std::string& text = {})
    {
        // A row ends its own line, so the leading break leaves the blank line that ends a table in
        // Markdown. Level 3 and "[palette]" give "### [palette]".
        m_out << '\n' << std::string(level, '#') << ' ' << title << "\n\n";
        if (!text.empty()) {
            m_out << text << "\n\n";
        }
    }

    void Keys(SourceTableKind table)
    {
        Head();
        Rows(table);
    }

    void Rows(SourceTableKind table)
    {
        for (const SourceKey& key : KeysOf(table)) {
            Row("`" + std::string(key.name) + "`", key.type, key.meaning);
        }
    }

    void Parameters(const std::vector<ParameterSpec>& specs)
    {
        for (const ParameterSpec& spec : specs) {
            Row("`" + std::string(spec.name) + "`", ParameterTypeText(spec), spec.meaning);
        }
    }

    void Head() { m_out << "| key | type | meaning |\n|---|---|---|\n"; }

    void Row(const std::string& key, std::string_view type, std::string_view meaning)
    {
        // Only the type and meaning are escaped; the key goes in as given and must hold no bar.
        m_out << "| " << key << " | " << Cell(type) << " | " << Cell(meaning) << " |\n";
    }

    std::string Text() const { return m_out.str(); }

private:
    static std::string ParameterTypeText(const ParameterSpec& spec)
    {
        // The accepted font faces are spelled out from FontFaces, so the row follows that list:
        // two faces A and B read as one of "A", "B". Other kinds are described by KindText.
        if (spec.kind != ParameterKind::FontFace) {
            return KindText(spec);
        }
        std::string faces;
        for (const std::string& face : FontFaces()) {
            faces += (faces.empty() ? "" : ", ") + std::string("\"") + face + "\"";
        }
        return "one of " + faces;
    }

    std::ostringstream m_out;
};

void ProjectAndColours(Writer& out)
{
    out.Heading(2, "project.toml");
    out.Head();
    out.Parameters(ParametersOf(ParameterScope::Project));
    out.Heading(2, "key-colours.toml",
                "One key a texture that an animation set holds: a pure, opaque colour found in that texture and "
                "in no other, by which screenshots tell what is on screen.");
    out.Head();
    // TEXTURE takes the place of a texture's name: the content chooses the keys of this file, so
    // no key list is used.
    out.Row("TEXTURE", "\"#rrggbb\"", "the texture's key colour");
}

void Textures(Writer& out)
{
    out.Heading(2, "textures/*.toml",
                "Pixel art (`grid` and `palette`) or a `pattern` with `width` and `height`; width and height are "
                "powers of two.");
    out.Keys(SourceTableKind::Texture);
    out.Heading(3, "[palette]");
    out.Head();
    out.Row("CHARACTER", "\"#rrggbb\", \"#rrggbbaa\" or \"transparent\"", "the colour of that grid character");
}

void AnimationsAndGroups(Writer& out)
{
    out.Heading(2, "anims/*.toml");
    out.Keys(SourceTableKind::AnimationSet);
    out.Heading(3, "[[animation]]");
    out.Keys(SourceTableKind::Animation);
    out.Heading(2, "groups/*.toml");
    out.Keys(SourceTableKind::Group);
}

void SoundsAndMusic(Writer& out)
{
    out.Heading(2, "sounds/*.toml");
    out.Keys(SourceTableKind::Sound);
    out.Heading(3, "[[voice]]");
    out.Keys(SourceTableKind::Voice);
    out.Heading(2, "music/*.toml", "Every track lasts the same number of beats: that is the loop.");
    out.Keys(SourceTableKind::Music);
    out.Heading(3, "[[track]]");
    out.Keys(SourceTableKind::Track);
}

void Classes(Writer& out)
{
    out.Heading(2, "classes/*.toml",
                "A class gives every default of the instances placed of it; an `[[instance]]` changes any of the "
                "object keys (the first eight).");
    // One table from two lists. The heading calls the object keys "the first eight", so their rows
    // come first, and a change in their number means changing that text.
    out.Keys(SourceTableKind::Object);
    out.Rows(SourceTableKind::Class);
    out.Heading(3, "[parameters]",
                "The components' parameters, in a class file and in an `[[instance]]` alike; each is read by the "
                "component named first in its meaning (physics without one).");
    out.Head();
    out.Parameters(ParametersOf(ParameterScope::Object));
    out.Heading(3, "[[behaviour]]",
                "Its `type` and `name`, then the parameters of its type (below; every type also takes "
                "`activate-priority`).");
    out.Keys(SourceTableKind::Behaviour);
    for (const BehaviourSchema& behaviour : BehaviourSchemas()) {
        // A copy, so that its first letter can be changed: "flies left" comes out as "Flies
        // left.", which means the schema's text must bring no full stop of its own. The inner cast
        // keeps a negative char from toupper, which does not allow one.
        std::string meaning(behaviour.meaning);
        meaning[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(meaning[0])));
        out.Heading(4, std::string(behaviour.type), meaning + ".");
        out.Head();
        out.Parameters(behaviour.parameters);
    }
    out.Heading(3, "[[particles]]", "One definition of the particles of a `kind = \"particles\"` class.");
    out.Head();
    out.Parameters(ParametersOf(ParameterScope::ParticleDefinition));
}

void Levels(Writer& out)
{
    out.Heading(2, "levels/*.toml");
    out.Keys(SourceTableKind::Level);
    // Continues the table that Keys began: ReadLevelSource takes both lists from the same
    // top-level table of a level file.
    out.Parameters(ParametersOf(ParameterScope::Level));
    out.Heading(3, "[[layer]]");
    out.Keys(SourceTableKind::Layer);
    out.Heading(3, "[backdrop]", "The textures of a `group` or of its own list, then its tile sets.");
    out.Keys(SourceTableKind::Backdrop);
    out.Heading(3, "[[backdrop.tiles]]",
                "Quads of one texture on one layer: `rects`, or a `map` of tiles cut from the texture.");
    out.Keys(SourceTableKind::TileSet);
    out.Heading(4, "[backdrop.tiles.key]");
    out.Head();
    out.Row("CHARACTER", "whole number", "the cell of the texture that the map character shows");
    out.Heading(3, "[[chain]]");
    out.Keys(SourceTableKind::Chain);
    out.Heading(3, "[[instance]]",
                "Beside these, the object keys of a class file (`kind` to `parameters`, with "
                "`[instance.parameters]`), which change what the class gives.");
    // Lists only what an instance adds; the object keys are left to the text above, although
    // ReadInstances accepts both.
    out.Keys(SourceTableKind::Instance);
    out.Heading(4, "[instance.behaviours.NAME]");
    out.Head();
    out.Row("PARAMETER", "as the behaviour's type takes it",
            "a parameter of the class's behaviour named NAME, for this instance");
}

} // namespace

std::string KeyReference()
{
    Writer out;
    ProjectAndColours(out);
    Textures(out);
    AnimationsAndGroups(out);
    SoundsAndMusic(out);
    Classes(out);
    Levels(out);
    return Introduction + out.Text();
}

} // namespace Content
