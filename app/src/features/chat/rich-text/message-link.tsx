import { normalizeUrl } from '@lurq/core';
import type { CSSProperties, KeyboardEvent, MouseEvent, ReactNode } from 'react';

export interface MessageLinkProps {
  /** The address as found in the text; it is normalised again here. */
  url: string;
  children: ReactNode;
  /** Opens the link through the link check; absent when links are read-only. */
  onPress?: (url: string) => void;
  style?: CSSProperties;
}

/**
 * A link in a message. It carries no href: the web view and the shell's own link handling (which opens
 * modified and new-window clicks on anchors before the page sees them) never get an address to follow, so the
 * only way out is the opener, which asks the server first. The normalised http(s) address is kept in
 * `data-href` and shown on hover. A text that does not normalise is drawn as plain text.
 */
export function MessageLink({ url, children, onPress, style }: MessageLinkProps) {
  const href = normalizeUrl(url);
  if (href === null) return <>{children}</>;
  const press = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    event.stopPropagation();
    if (event.button === 0) onPress?.(href);
  };
  const key = (event: KeyboardEvent<HTMLAnchorElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    onPress?.(href);
  };
  return (
    <a
      role="link"
      tabIndex={0}
      data-href={href}
      title={href}
      draggable={false}
      onClick={press}
      onKeyDown={key}
      onAuxClick={(event) => {
        event.preventDefault();
        event.stopPropagation();
      }}
      style={{ textDecoration: 'underline', cursor: 'pointer', wordBreak: 'break-all', ...style }}
    >
      {children}
    </a>
  );
}
