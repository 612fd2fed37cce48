// The settings in the browser's storage, under the program's own prefix; a
// browser that keeps no storage reads as one that holds nothing.

const storagePrefix = "de.velmor.Quarnel:";

function storageKey(path) { return storagePrefix + path.toLowerCase(); }
function storageHasKey(path) {
  try {
    const key = storageKey(path);
    if (localStorage.getItem(key) !== null) return true;
    for (let i = 0; i < localStorage.length; ++i)
      if (localStorage.key(i).startsWith(key + "\\")) return true;
    return false;
  } catch (failure) {
    return false;
  }
}
function storageMakeKey(path) {
  try {
    const key = storageKey(path);
    if (localStorage.getItem(key) === null) localStorage.setItem(key, "");
    return true;
  } catch (failure) {
    return false;
  }
}
function storageValue(path) {
  try {
    const value = localStorage.getItem(storageKey(path));
    return value === null || value === "" ? null : value;
  } catch (failure) {
    return null;
  }
}
function storageSetValue(path, value) {
  try {
    localStorage.setItem(storageKey(path), value);
    return true;
  } catch (failure) {
    return false;
  }
}
