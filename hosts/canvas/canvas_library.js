// The canvas host's side in the page (hosts/canvas/canvas.cpp declares these). Linked with
// --js-library; the page (web/page/main.mjs) gives Module.kit its canvas and callbacks.
mergeInto(LibraryManager.library, {
  // The page's calls into the program with strings, as cwrap makes them. The page calls only
  // between two waits of the program, and what it calls never waits itself; but this
  // Emscripten's ccall (3.1.6) takes any call made while a program waits for one that began a
  // wait of its own, and hands back a promise of the program's end instead of the answer. The
  // call is made as one made while nothing waits, which it is for everything but that check.
  $KitCalls__deps: ['$Asyncify'],
  $KitCalls__postset: 'Module["kitCwrap"] = KitCalls.cwrap;',
  $KitCalls: {
    cwrap: function (name, returnType, argTypes) {
      var call = cwrap(name, returnType, argTypes);
      return function () {
        var waiting = Asyncify.currData;
        Asyncify.currData = null;
        try {
          return call.apply(null, arguments);
        } finally {
          Asyncify.currData = waiting;
        }
      };
    },
  },

  $KitWait: {
    wake: null, // the pending wait's wake-up, while the program waits
    channel: null,
    frameAt: 0, // when the page last had an animation frame while the program yielded
    // A frame is due when the last is a display refresh ago (60 Hz) and the page is seen.
    frameDue: function () {
      return document.visibilityState === 'visible' &&
          performance.now() - KitWait.frameAt >= 16;
    },
    // Ends the pending wait as soon as the browser has run what waits: a message comes back at
    // once, where a zero timeout would be held back to 4 ms.
    soon: function () {
      if (!KitWait.channel) {
        KitWait.channel = new MessageChannel();
        KitWait.channel.port1.onmessage = function () {
          if (KitWait.wake) KitWait.wake();
        };
      }
      KitWait.channel.port2.postMessage(0);
    },
    // Runs the program on from its wait. Its end throws the runtime's exit out of the rewind,
    // which is no error of the page's: onExit has told it.
    resume: function (wakeUp, value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
      }
    },
    // Ends the pending wait now: the page has news for the host.
    news: function () {
      var wake = KitWait.wake;
      if (wake) wake();
    },
  },

  kit_wait__deps: ['$KitWait', '$KitCalls'],
  kit_wait__postset: 'Module["KitWaitNews"] = function () { KitWait.news(); };',
  kit_wait: function (timeout_ms) {
    Asyncify.handleSleep(function (wakeUp) {
      var timer = null;
      var done = false;
      var wake = function () {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        KitWait.wake = null;
        KitWait.resume(wakeUp);
      };
      KitWait.wake = wake;
      if (timeout_ms > 0) {
        timer = setTimeout(wake, timeout_ms);
      } else if (KitWait.frameDue()) {
        // A program that runs flat out yields only for a moment, and Firefox runs no animation
        // frame between tasks that follow each other without a pause (12 a second, not 60): it
        // goes on after the frame, which the page draws. A frame that never comes (a page the
        // browser stopped drawing) holds it no longer than this.
        requestAnimationFrame(function () {
          KitWait.frameAt = performance.now();
          KitWait.soon();
        });
        timer = setTimeout(wake, 100);
      } else {
        KitWait.soon();
      }
    });
  },

  kit_put_frame: function (pixels, width, height, x, y, w, h) {
    Module.kit.putFrame(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height,
                        x, y, w, h);
  },

  kit_screen_mode: function (graphics) {
    Module.kit.screenMode(graphics !== 0);
  },

  kit_pointer_shown: function (shown) {
    Module.kit.pointerShown(shown !== 0);
  },

  kit_title: function (caption, state) {
    Module.kit.title(UTF8ToString(caption), UTF8ToString(state));
  },

  kit_file_made: function (name) {
    Module.kit.fileMade(UTF8ToString(name));
  },

  kit_keys_awaited: function (awaited, line) {
    Module.kit.keysAwaited(awaited !== 0, UTF8ToString(line));
  },

  kit_put_picture: function (pixels, width, height) {
    Module.kit.putPicture(HEAPU8.subarray(pixels, pixels + width * height * 4), width, height);
  },

  kit_crt_shown: function (on) {
    Module.kit.crtShown(on !== 0);
  },

  kit_vision_shown: function (vision) {
    Module.kit.visionShown(UTF8ToString(vision));
  },

  // A file is flushed to disk when it is in the browser's storage: the page writes its record
  // to IndexedDB there and then (web/page/storage.mjs), and a failure (the storage quota) fails
  // the flush, so that a save that cannot be kept says so and leaves the old file as it was. The
  // kit's file writer flushes the folder too once a file has its name (files/file_writer.cpp):
  // that flush waits for the rename or removal the page wrote as it was made.
  fd_sync__deps: ['$FS', '$KitWait'],
  fd_sync: function (fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    // Where the file is now; a file removed while open has no place to keep.
    var path = FS.getPath(stream.node);
    try {
      if (FS.lookupPath(path).node !== stream.node) return 0;
    } catch (e) {
      return 0;
    }
    if (!Module.kit.keeps(path)) return 0;
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kit.flush(path, function (err) {
        if (!err) {
          KitWait.resume(wakeUp, 0);
          return;
        }
        KitWait.resume(wakeUp,
                       Module.kit.quotaExceeded(err) ? {{{ cDefine('ENOSPC') }}} : {{{ cDefine('EIO') }}});
      });
    });
  },
});
