// Stored form files for the tools (formshot, formview): read a form, binary
// or text, into components made through the class registry, and find its
// views.
//
// The root is made from the class the file names when that class is
// registered; otherwise a TForm stands in for it (a form's own class is the
// program's, which a tool does not have), taking its properties and its
// children. Handlers the file names are the program's too: each event that
// names one is left empty, and the names are listed. A class the registry
// does not know, below the root, is an error naming the class and where it
// stands. Nothing of a failed read is left: it raises TFormFileError with
// the place ("byte N" in a binary form, "line L, column C" in a text form).
// A read form remembers where each of its components' entries stands, so
// that a tool refusing a value later can say where it is, and lists the
// stored values the setters did not take (warnings, with their places).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/ogl_scene.h"
#include "framework/core/component.h"
#include "framework/core/exceptions.h"
#include "framework/streams/text_form.h"

class TFormFileError : public Exception {
 public:
  using Exception::Exception;
};

struct TFormFile {
  std::unique_ptr<TComponent> root;
  // Handler names the file gives that no one provides, each once, in order.
  // Each is an identifier: a name that is not one is a read error.
  std::vector<std::string> missingHandlers;
  // Faults that did not stop the read (a model file a mesh names that cannot
  // be loaded: the mesh is empty), in order.
  std::vector<std::string> problems;
  // Stored values their setters did not take, each "line L, column C (byte
  // N): warning: Form1.Camera1.ViewAngle = 270.0 is not taken (allowed:
  // 0..180); it stays 45.0" ("byte N: ..." in a binary form), in order.
  // The form is read as a program reads it: the properties keep their values.
  std::vector<std::string> warnings;

  // The view named name (any name: the first view the form holds), or null.
  TComponent* FindView(const std::string& name) const;
  // "Form1.GL1": the root's name and the component's, as messages name it.
  std::string PathOf(const TComponent* component) const;
  // Where the file sets entry (a property name) of component: "line L,
  // column C (byte N)" in a text, "byte N" in a binary form; empty when the
  // file does not set it.
  std::string PlaceOf(const TComponent* component, std::string_view entry) const;

  // For PlaceOf: where each entry of each component stands in the binary
  // stream, and for a text form the text and where the binary came from.
  std::map<std::pair<const TComponent*, std::string>, size_t> entryOffsets;
  std::string text;
  TTextFormMap textMap;
};

// Files larger than this are refused before they are read.
constexpr size_t kMaxFormFileSize = 16u << 20;

// The bytes of the regular file at path; raises TFormFileError naming the
// reason. What the path is is looked at before it is opened, and it is
// opened without waiting: a FIFO, a device or a directory is refused ("not a
// regular file (a FIFO)") and never opened to read; a file over
// kMaxFormFileSize is refused by its size, unread.
std::vector<uint8_t> ReadFormFileBytes(const std::string& path);
// The form those bytes hold; relative file names in it (a mesh's model file)
// are found from folder (empty: the working directory).
TFormFile ReadForm(std::span<const uint8_t> bytes, const std::string& folder = {});
// The folder that the files a form file names are found from: its own.
std::string FolderOf(const std::string& path);
// The files the form's meshes' models were loaded from, resolved, each once,
// in order: each model file, then what it read (buffers, MTL files, images),
// also the files a failed load could not read.
std::vector<std::string> ModelFilesOf(const TComponent& root);
// The scene of a view component (TOGLView or TOGLOffscreenView), or null.
TOGLScene* SceneOf(TComponent* view);
