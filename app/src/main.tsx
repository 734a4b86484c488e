import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './app/app-root';
import { installCoreSources } from './app/wiring/install-core-sources';
import { installRealtime } from './app/wiring/install-realtime';
import { installShell } from './app/wiring/install-shell';
import './ui/global.css';

async function boot(): Promise<void> {
  // The shell's session storage must be in place before the core services are first built.
  const insideShell = await installShell().catch(() => false);
  installCoreSources();
  installRealtime(insideShell);
  const container = document.getElementById('root');
  if (container) {
    createRoot(container).render(
      <StrictMode>
        <AppRoot />
      </StrictMode>,
    );
  }
}

void boot();
