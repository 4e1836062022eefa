#!/usr/bin/env node
// zamiro-run on the WebAssembly core: `node zamiro-run.js ARGS` takes the arguments of
// zamiro-run and gives the same output and exit status.
'use strict';
const workerThreads = require('worker_threads');

// Node's own fetch would send the module's loader down its browser path; without it the
// loader reads the .wasm file from disk.
delete globalThis.fetch;

// The interpreter's thread is a Node worker; its stack bounds how deeply calls may nest, so it
// gets as large a stack as the desktop program's interpreter thread.
const kWorkerStackMb = 1024;
const NodeWorker = workerThreads.Worker;
workerThreads.Worker = class extends NodeWorker {
  constructor(file, options = {}) {
    super(file, {
      ...options,
      resourceLimits: { ...(options.resourceLimits || {}), stackSizeMb: kWorkerStackMb },
    });
  }
};

require('./zamiro-run-core.js');
