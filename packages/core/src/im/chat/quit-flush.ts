import { z } from 'zod';
import { lazySchema } from '@lurq/schemas';

export const FLUSH_BEFORE_QUIT_EVENT = 'app://flush-before-quit';
export const FLUSH_BEFORE_QUIT_DONE = 'flush_before_quit_done';

const flushRequestSchema = lazySchema(() => z.object({ token: z.string().min(1).max(256) }));

/** The part of the shell bridge the quit hand-shake needs. */
export interface QuitBridge {
  /** Listens to a shell event; returns the function that stops listening. */
  listen(event: string, handler: (payload: unknown) => void): () => void;
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

/**
 * Before the shell exits it asks the page to flush: every waiting and in-flight send is sent or kept, then the
 * page answers with the same token so the shell may go. A flush that fails still answers (what could not be
 * sent is already kept), and a request without a valid token is ignored (there is nothing to answer to).
 */
export function startQuitFlush(options: { bridge: QuitBridge; flush(): Promise<void> }): () => void {
  return options.bridge.listen(FLUSH_BEFORE_QUIT_EVENT, (payload) => {
    const request = flushRequestSchema.safeParse(payload);
    if (!request.success) return;
    const { token } = request.data;
    void options
      .flush()
      .catch(() => undefined)
      .then(() => options.bridge.invoke(FLUSH_BEFORE_QUIT_DONE, { token }))
      .catch(() => undefined);
  });
}
