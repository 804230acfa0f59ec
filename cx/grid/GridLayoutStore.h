#pragma once
// GridLayoutStore: keeps the layout of a view (or of any object that answers the store
// interfaces) and restores it later: the view's stored properties, its items with their
// order, widths, visibility, sorting and grouping, the filter, and with the summary group
// the summary items.
//
// The stored form is a set of INI sections, one per object: the root's section, then one
// section per child named "<parent section>.<child position>". Each section holds
//   @Layout=1            (root only: marks a stored layout)
//   @Class=<class name>  @Name=<stored object name>  @Children=<count>
//   <property>=<tag>:<text>
// with the value's kind in the tag: E (unassigned), N (null), B (Boolean), I (integer),
// F (float), D (date), S (text as it stands), X (text as hexadecimal bytes, for texts an INI
// line cannot carry as they are).
//
// Restoring reads and checks the whole stored form before anything is applied: a text that
// is not a stored layout, a damaged one (a bad value, a missing child section) or one stored
// for another object (another class or name, a child of another class) is refused with
// ELayoutStoreError and the object stays as it was. A value the object itself refuses while
// it is applied (say "FilterActive=S:maybe") makes the restore undo what it did: children it
// created are freed and the layout taken before the restore is applied again; the object's
// error then goes on to the caller.
//
// Properties are applied by name across siblings: for one name, the children whose values
// are integers take them in ascending order (unset positions, -1, first), so that positions
// such as Index, SortIndex and GroupIndex come back as they were stored; GroupIndex goes
// before SortOrder, since a grouped item's sort order belongs to its grouping.
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

RTL_EXCEPTION(ELayoutStoreError, Exception)

// Children are found again by their stored names, so a layout whose children share a name
// (items without component names outside storage-name mode) is not stored: Save raises
// ELayoutStoreError and writes nothing.
struct GridLayoutStore {
  // Writes the layout of AObject under ASection (the object's stored name when empty),
  // replacing what was stored there before.
  static void Save(TObject* AObject, TCustomIniFile* AStore, const std::string& ASection = std::string());
  static void Restore(TObject* AObject, TCustomIniFile* AStore, const std::string& ASection = std::string());

  // The stored form as text lines in a stream (from its position).
  static void SaveToStream(TObject* AObject, TStream* AStream);
  static void RestoreFromStream(TObject* AObject, TStream* AStream);

  // An INI file: other sections of the file are kept; the file is written whole through a
  // temporary file, or not at all.
  static void SaveToIniFile(TObject* AObject, const std::string& AFileName,
                            const std::string& ASection = std::string());
  static void RestoreFromIniFile(TObject* AObject, const std::string& AFileName,
                                 const std::string& ASection = std::string());

  // A registry key below HKEY_CURRENT_USER: the whole stored form is one value (AValueName),
  // so a layout is replaced in one write.
  static void SaveToRegistry(TObject* AObject, const std::string& AKey, const std::string& AValueName);
  static void RestoreFromRegistry(TObject* AObject, const std::string& AKey, const std::string& AValueName);
};
