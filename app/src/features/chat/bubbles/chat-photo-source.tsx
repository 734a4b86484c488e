import type { HistoryImageSource } from '@lurq/core';
import { createContext, useContext, type ReactNode } from 'react';
import { useMessaging } from '../../../app/feature-api/messaging-hooks';

/** Where a chat picture that failed to load is refreshed: the chat's cache, or a page's own copies. */
export type ChatPhotoSource = Pick<HistoryImageSource, 'retryDelayMs' | 'refresh' | 'isRetryExhausted'>;

const ChatPhotoSourceContext = createContext<ChatPhotoSource | null>(null);

export function ChatPhotoSourceProvider({ source, children }: { source: ChatPhotoSource; children: ReactNode }) {
  return <ChatPhotoSourceContext.Provider value={source}>{children}</ChatPhotoSourceContext.Provider>;
}

/** The source of the rows around; the chat's own (its message cache) unless a page gives one. */
export function useChatPhotoSource(): ChatPhotoSource {
  const messaging = useMessaging();
  return useContext(ChatPhotoSourceContext) ?? messaging.chatImageSource;
}
