// The page's services for the game (linked with --js-library): reachability, opening addresses,
// the clipboard, and carrying the saved-data folder to IndexedDB.
mergeInto(LibraryManager.library, {
  carpark_web_online: function() {
    return (typeof navigator === 'undefined' || navigator.onLine !== false) ? 1 : 0;
  },
  carpark_web_open: function(url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },
  carpark_web_copy: function(text) {
    var t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(t).catch(function() {});
  },
  // Writes the folder's changed files to IndexedDB; answers carpark_web_flushed(flush, ok) once
  // IndexedDB has committed them.
  carpark_web_flush__deps: ['$FS'],
  carpark_web_flush: function(flush) {
    FS.syncfs(false, function(err) {
      if (err) console.error('carpark: saved data could not be stored in the browser: ' + err);
      Module['_carpark_web_flushed'](flush, err ? 0 : 1);
    });
  },
});
