import { AnalyticsEvent } from '@lurq/core';
import { Component, type ContextType, type ErrorInfo, type ReactNode } from 'react';
import { AppServicesContext } from '../feature-api/app-services';
import { FullScreenSpinner } from '../../ui/primitives/spinner';

const STACK_MAX = 2000;

function trimmed(value: unknown, max?: number): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!text) return null;
  return max ? text.slice(0, max) : text;
}

/** A render error anywhere below shows a spinner instead of a broken tree, and is reported. */
export class AppErrorBoundary extends Component<{ children: ReactNode }, { failed: boolean }> {
  static override contextType = AppServicesContext;
  declare context: ContextType<typeof AppServicesContext>;
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    const err = error as { message?: unknown; name?: unknown; stack?: unknown } | null;
    this.context?.core.telemetry.safeTrack(AnalyticsEvent.APP_JS_ERROR, {
      source: 'error_boundary',
      is_fatal: true,
      error_message: trimmed(err?.message),
      error_name: trimmed(err?.name),
      error_stack: trimmed(err?.stack, STACK_MAX),
      component_stack: trimmed(info.componentStack, STACK_MAX),
    });
  }

  override render(): ReactNode {
    return this.state.failed ? <FullScreenSpinner /> : this.props.children;
  }
}
