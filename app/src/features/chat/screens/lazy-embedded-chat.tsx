import { lazy, Suspense } from 'react';
import type { EmbeddedChatProps } from '../../../app/feature-api/feature-manifest';
import { color } from '../../../ui/tokens/color';

const EmbeddedChat = lazy(() => import('./embedded-chat').then((m) => ({ default: m.EmbeddedChat })));

/** The split pane's chat, loaded when a conversation is first selected. */
export function LazyEmbeddedChat(props: EmbeddedChatProps) {
  return (
    <Suspense fallback={<div style={{ height: '100%', background: color.bgApp }} />}>
      <EmbeddedChat {...props} />
    </Suspense>
  );
}
