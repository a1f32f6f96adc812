// Before the game starts: the saved-data folder is mounted on IndexedDB and what the browser
// kept of it is loaded, so the store opens on the player's own file.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/carpark');
  FS.mount(IDBFS, {}, '/carpark');
  addRunDependency('carpark-saved-data');
  FS.syncfs(true, function(err) {
    if (err) console.error('carpark: saved data could not be read from the browser: ' + err);
    removeRunDependency('carpark-saved-data');
  });
});
