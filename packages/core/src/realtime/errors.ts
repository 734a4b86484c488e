/** Rejection of `sendEvent` when the server answers with a nack; `code` is the server's code. */
export class RealtimeNackError extends Error {
  readonly code: string;
  constructor(code: string, message?: string | null) {
    super(message || `realtime nack: ${code}`);
    this.name = 'RealtimeNackError';
    this.code = code;
  }
}

export class RealtimeTimeoutError extends Error {
  readonly code = 'timeout';
  constructor() {
    super('realtime ack timeout');
    this.name = 'RealtimeTimeoutError';
  }
}

export class RealtimeNotReadyError extends Error {
  readonly code = 'not_ready';
  constructor() {
    super('realtime not ready');
    this.name = 'RealtimeNotReadyError';
  }
}

export class RealtimeDisconnectedError extends Error {
  readonly code = 'disconnected';
  constructor() {
    super('realtime disconnected');
    this.name = 'RealtimeDisconnectedError';
  }
}
